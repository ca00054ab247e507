// From a plate reading posted over HTTP to the barrier command the box
// receives over UDP, through the real plate link, main window and
// databases, with many movements in the main database (VANDREL_BENCH_HAREKET,
// default 2,000,000): a valid subscriber's exit, which opens at once, timed
// over 1,000 readings (median and 99th percentile); and, apart, the
// automatically confirmed entry, which waits for its one-second timer tick
// by design. Then a steady stream (VANDREL_BENCH_AKIS_SANIYE seconds, 10
// readings a second, one in four an entry of a new car, the rest
// subscribers' exits): each entry is confirmed one delay after its own
// reading however many came before it, and the exits do not wait behind
// them; reported as reading-to-barrier median and p99 of each, the
// entries' p99 beyond the delay as a multiple of the exits' p99, with the
// statements and commits of the run per reading, and the machine's load at
// the start and the end (bench/giriscikis.sh runs it three times and once
// beside busy processes).
#include "bench/BenchOrtam.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "lanes/PtsBaglantiU.h"
#include "platform/db/Counters.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "tests/support/BosPort.h"
#include "tests/support/TempProgram.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QByteArray jpeg() {
    QImage resim(640, 480, QImage::Format_RGB32);
    resim.fill(Qt::darkGray);
    QByteArray b;
    QBuffer tampon(&b);
    tampon.open(QIODevice::WriteOnly);
    resim.save(&tampon, "JPG");
    return b;
}

void olaylar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double yuzdelik(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

void yazdir(const char* ad, std::vector<double> v) {
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    std::printf("%-44s n=%zu  median %.2f ms  p99 %.2f ms  max %.2f ms\n", ad, v.size(), yuzdelik(v, 0.5),
                yuzdelik(v, 0.99), v.back());
}

// The load of the machine (1, 5 and 15 minutes), printed beside the figures.
void yukYaz(const char* ne) {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (f.open(QIODevice::ReadOnly))
        std::printf("load average %s: %s\n", ne, f.readLine().trimmed().constData());
}

struct Ortam {
    testsupport::TempProgramFolder home;
    std::unique_ptr<TD_Genel> dm;
    std::unique_ptr<TAnaF> ana;
    QUdpSocket kutu;
    QByteArray resim = jpeg();
    static constexpr int gecikmeMs = 1000;  // the automatic confirmation's delay

    explicit Ortam(int satir) {
        const QString yol = home.file("Data/VANDREL.FDB");
        testsupport::makeCurrentDatabase(yol);
        dm = std::make_unique<TD_Genel>();
        dm->Vandrel_DB.setParams(testsupport::embeddedParams(yol));
        dm->Vandrel_DB.connect();
        D_Genel = dm.get();
        QElapsedTimer t;
        t.start();
        {
            // The movements of years: all out, in one block.
            db::Transaction tr(dm->Vandrel_DB);
            db::Statement st(dm->Vandrel_DB, &tr);
            st.setParamCheck(false);
            st.execute(QStringLiteral(
                           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, "
                           "CIKISTARIHI, CIKISSAATI, ARACDURUM, TOPLAMUCRET, UCR_TURU) "
                           "VALUES (:I, 'FS' || :I, '34 AB ' || MOD(:I, 50000), "
                           "DATEADD(-MOD(:I, 3000) DAY TO CURRENT_DATE), CURRENT_TIME, "
                           "DATEADD(-MOD(:I, 3000) DAY TO CURRENT_DATE), CURRENT_TIME, 'O', 10, 0); "
                           "I = I + 1; END END")
                           .arg(satir));
            st.execute(QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(satir + 1));
            st.execute(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS) "
                                      "VALUES (1, 'Ayşe', 'Yılmaz', '06 ABN 01', '1', DATEADD(365 DAY TO CURRENT_DATE))"));
            tr.commit();
        }
        std::printf("%d movements written in %.1f s\n", satir, t.elapsed() / 1000.0);
        ana = bench::anaPencere(*dm, true);

        kutu.bind(QHostAddress::LocalHost, 0);
        auto yaz = [this](const char* k, const QString& d) { ana->FsAyar.WriteValue(QString::fromLatin1(k), d); };
        yaz("PTSKULLAN", QStringLiteral("True"));
        yaz("PTSTIP", QStringLiteral("1"));
        yaz("PTSPORT", QString::number(testsupport::bosPort()));
        yaz("PTSGIRISKAMERAID", QStringLiteral("1"));
        yaz("PTSGIRISKAMERA2ID", QStringLiteral("0"));
        yaz("PTSCIKISKAMERAID", QStringLiteral("2"));
        yaz("PTSKUTUPORT", QString::number(kutu.localPort()));
        yaz("PTSDINLEMEADRESI", QStringLiteral("127.0.0.1"));
        yaz("PTSGIRISOTOMATIKONAY", QStringLiteral("True"));
        yaz("PTSGIRISOTOMATIKONAYSURE", QString::number(gecikmeMs / 1000));
        ana->PtsAyarla();
        // The camera start-up's ignore window passes.
        olaylar(7000);
    }
    ~Ortam() {
        ana.reset();
        D_Genel = nullptr;
    }

    quint16 port() const { return ana->PtsBaglanti->Port(); }

    // Milliseconds from posting the reading to the box's barrier command;
    // -1 when none came within 10 seconds.
    double okuma(int kamera, const QString& plaka) {
        while (kutu.hasPendingDatagrams())
            kutu.receiveDatagram();
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port());
        if (!s.waitForConnected(5000))
            return -1;
        const QByteArray govde = resim.toBase64();
        QByteArray istek = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nPTS-Plaka: " + plaka.toLatin1() +
                           "\r\nPTS-Kamera: " + QByteArray::number(kamera) +
                           "\r\nContent-Length: " + QByteArray::number(govde.size()) +
                           "\r\nConnection: close\r\n\r\n" + govde;
        QElapsedTimer t;
        t.start();
        s.write(istek);
        s.flush();
        while (t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (kutu.hasPendingDatagrams()) {
                const double ms = t.nsecsElapsed() / 1e6;
                kutu.receiveDatagram();
                return ms;
            }
        }
        return -1;
    }

    // Puts the plate inside again. The barrier command goes out before the
    // exit is written, so the previous exit of the same plate is waited for
    // first (outside the measured time): one movement inside per plate.
    void iceride(const QString& plaka) {
        QElapsedTimer bekle;
        bekle.start();
        while (iceridekiSayisi(plaka) > 0 && bekle.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.prepare(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, UCR_TURU) "
                                  "VALUES (GEN_ID(HAREKET_GEN, 1), :P, CURRENT_DATE, CURRENT_TIME, 'I', 0)"));
        st.setParam(QStringLiteral("P"), plaka);
        st.execute();
        tr.commit();
    }

    // A steady stream of readings, posted without waiting for the answers;
    // barrier commands are matched to readings in order per lane (entries
    // are confirmed in the order they were read, exits go one at a time).
    // Returns the readings that got no barrier.
    int akis(int saniye) {
        // A subscriber for every exit of the stream: a plate that left a
        // moment ago and is read at the exit again is a repeat and opens
        // nothing, so no plate leaves twice.
        const int abone = std::max(200, saniye * 10 * 3 / 4 + 10);
        {
            db::Transaction tr(dm->Vandrel_DB);
            db::Statement st(dm->Vandrel_DB, &tr);
            st.setParamCheck(false);
            st.execute(QStringLiteral(
                           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS) "
                           "VALUES (100 + :I, 'Ad', 'Soyad', '07 AK ' || :I, '1', DATEADD(365 DAY TO CURRENT_DATE)); "
                           "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, UCR_TURU) "
                           "VALUES (GEN_ID(HAREKET_GEN, 1), '07 AK ' || :I, CURRENT_DATE, CURRENT_TIME, 'I', 0); "
                           "I = I + 1; END END")
                           .arg(abone));
            tr.commit();
        }
        while (kutu.hasPendingDatagrams())
            kutu.receiveDatagram();
        std::vector<std::unique_ptr<QTcpSocket>> soketler;
        std::vector<double> girisGonderim, cikisGonderim, girisMs, cikisMs;
        std::size_t girisSira = 0, cikisSira = 0;
        const QByteArray govde = resim.toBase64();
        QElapsedTimer t;
        t.start();
        const db::CallCounts once = db::callCounts();
        int okunan = 0, cikisNo = 0;
        const qint64 bitis = qint64(saniye) * 1000;
        auto al = [&] {
            while (kutu.hasPendingDatagrams()) {
                const QString d = QString::fromLatin1(kutu.receiveDatagram().data());
                const double simdi = t.nsecsElapsed() / 1e6;
                if (d.startsWith(QLatin1String("BARIYER|")) && d.section(QLatin1Char('|'), 2, 2) == QLatin1String("1")) {
                    if (girisSira < girisGonderim.size())
                        girisMs.push_back(simdi - girisGonderim[girisSira++]);
                } else if (d.startsWith(QLatin1String("BARIYER|"))) {
                    if (cikisSira < cikisGonderim.size())
                        cikisMs.push_back(simdi - cikisGonderim[cikisSira++]);
                }
            }
        };
        while (t.elapsed() < bitis + 30000) {
            if (t.elapsed() < bitis && t.elapsed() >= okunan * 100) {
                const bool giris = okunan % 4 == 0;
                const QString plaka = giris ? QStringLiteral("34 AK %1").arg(okunan)
                                            : QStringLiteral("07 AK %1").arg(cikisNo++ % abone + 1);
                auto s = std::make_unique<QTcpSocket>();
                s->connectToHost(QHostAddress::LocalHost, port());
                (giris ? girisGonderim : cikisGonderim).push_back(t.nsecsElapsed() / 1e6);
                s->write("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nPTS-Plaka: " + plaka.toLatin1() +
                         "\r\nPTS-Kamera: " + QByteArray::number(giris ? 1 : 2) +
                         "\r\nContent-Length: " + QByteArray::number(govde.size()) +
                         "\r\nConnection: close\r\n\r\n" + govde);
                soketler.push_back(std::move(s));
                ++okunan;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            al();
            if (t.elapsed() >= bitis && girisSira == girisGonderim.size() && cikisSira == cikisGonderim.size())
                break;
        }
        const db::CallCounts fark = db::callCounts() - once;
        std::printf("stream of %d s at 10 readings a second: %zu entries, %zu exits\n", saniye, girisGonderim.size(),
                    cikisGonderim.size());
        yazdir("stream: HTTP reading -> entry barrier", girisMs);
        yazdir("stream: HTTP reading -> exit barrier", cikisMs);
        // An entry waits the confirmation delay by design; what it waits
        // beyond that is held against what an exit waits.
        if (!girisMs.empty() && !cikisMs.empty()) {
            const double otesi = yuzdelik(girisMs, 0.99) - gecikmeMs;
            const double cikis99 = yuzdelik(cikisMs, 0.99);
            std::printf("stream: entries' p99 beyond the %d ms delay %.2f ms, exits' p99 %.2f ms: %.2f times\n",
                        gecikmeMs, otesi, cikis99, cikis99 > 0 ? otesi / cikis99 : 0.0);
        }
        std::printf("stream work per reading: %.2f prepares, %.2f executes, %.2f commits\n",
                    double(fark.prepares) / okunan, double(fark.executes) / okunan, double(fark.commits) / okunan);
        return int(girisGonderim.size() - girisMs.size() + cikisGonderim.size() - cikisMs.size());
    }

    int iceridekiSayisi(const QString& plaka) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.prepare(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE ARACDURUM = 'I' AND PLAKA = :P"));
        st.setParam(QStringLiteral("P"), plaka);
        st.execute();
        const int n = st.fetch() ? st.value(0).toInt() : 0;
        tr.commit();
        return n;
    }
};


} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedResponder cevaplar;
    const int satir = bench::ortamSayisi("VANDREL_BENCH_HAREKET", 2000000);
    const int okumaSayisi = bench::ortamSayisi("VANDREL_BENCH_OKUMA", 1000);
    yukYaz("at the start");
    Ortam o(satir);

    // A valid subscriber's exit opens at once.
    std::vector<double> cikis;
    int kayip = 0;
    db::CallCounts cikisIsi;
    for (int i = 0; i < okumaSayisi; ++i) {
        o.iceride(QStringLiteral("06 ABN 01"));
        const db::CallCounts once = db::callCounts();
        const double ms = o.okuma(2, QStringLiteral("06 ABN 01"));
        const db::CallCounts fark = db::callCounts() - once;
        cikisIsi.prepares += fark.prepares;
        cikisIsi.executes += fark.executes;
        cikisIsi.commits += fark.commits;
        if (ms < 0)
            ++kayip;
        else
            cikis.push_back(ms);
    }
    // The automatically confirmed entry waits for its timer tick.
    std::vector<double> giris;
    for (int i = 0; i < 30; ++i) {
        const double ms = o.okuma(1, QStringLiteral("34 OT %1").arg(100 + i));
        if (ms < 0)
            ++kayip;
        else
            giris.push_back(ms);
    }
    std::printf("movements in the database: %d\n", satir);
    yazdir("HTTP reading -> exit barrier (subscriber)", cikis);
    yazdir("HTTP reading -> entry barrier (auto-confirm)", giris);
    if (!cikis.empty())
        std::printf("work up to the exit barrier, per reading: %.2f prepares, %.2f executes, %.2f commits\n",
                    double(cikisIsi.prepares) / double(okumaSayisi), double(cikisIsi.executes) / double(okumaSayisi),
                    double(cikisIsi.commits) / double(okumaSayisi));
    kayip += o.akis(bench::ortamSayisi("VANDREL_BENCH_AKIS_SANIYE", 20));
    std::printf("readings without a barrier command: %d\n", kayip);
    yukYaz("at the end");
    return kayip == 0 ? 0 : 1;
}
