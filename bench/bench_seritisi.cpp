// The work one plate reading costs the program, on a small and a large
// main database, counted rather than timed: a new car's entry read by
// camera 1 and confirmed automatically after its one-second delay, and a
// valid subscriber's exit read by camera 2 (free, the barrier at once),
// each posted over HTTP to the real plate link of the main window (shown,
// offscreen) and followed until its barrier command reached the box and the
// program went quiet again. Per reading: the statements prepared and
// executed, the commits, the database pages the main connection fetched
// (MON$IO_STATS), the pages fetched from the month's picture file (which
// holds a tenth of the file's movements in pictures) and the CPU time of
// the main thread (which serves every lane). Beside them the same counts of an idle second, and the growth from
// the small file to the large one.
//
// VANDREL_BENCH_HAREKETLER lists the sizes (movements, all out; default
// "1000,500000"); VANDREL_BENCH_ABONE subscribers are inside (200);
// VANDREL_BENCH_OKUMA readings of each kind are counted (20) after three of
// each for warming up. With VANDREL_BENCH_IZ=1 the statements of the last
// entry and the last exit are printed with the pages fetched from each to
// the next, so that the one which grows with the file is named; with
// VANDREL_BENCH_KOPYA (a folder) the file of each size is copied there as
// the readings find it, to look at the plans of its statements apart.
#include "bench/BenchOrtam.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "lanes/PtsBaglantiU.h"
#include "platform/db/Counters.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "tests/support/BosPort.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempProgram.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

double izlekCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

QByteArray resim() {
    QImage im(320, 240, QImage::Format_RGB32);
    im.fill(Qt::darkGray);
    QByteArray b;
    QBuffer t(&b);
    t.open(QIODevice::WriteOnly);
    im.save(&t, "JPG");
    return b;
}

// The statement trace of one reading: each counted call with the pages the
// main connection fetched from it to the next call (the reading of the
// monitoring table itself is left out of both).
struct Iz {
    db::Database* vt = nullptr;
    bool icinde = false;
    qint64 sonSayfa = 0;
    std::vector<std::pair<std::string, qint64>> satirlar;
};
Iz* gIz = nullptr;

void izle(char Tur, const char* Sql) {
    if (!gIz || gIz->icinde || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    gIz->icinde = true;
    const qint64 s = bench::sayfaOkumalari(*gIz->vt);
    if (!gIz->satirlar.empty())
        gIz->satirlar.back().second = s - gIz->sonSayfa;
    gIz->satirlar.emplace_back(std::string(1, Tur) + ' ' + std::string(Sql).substr(0, 160), 0);
    // Its own reading is not counted in the next statement's pages.
    gIz->sonSayfa = bench::sayfaOkumalari(*gIz->vt);
    gIz->icinde = false;
}

struct Is {
    double deyim = 0, commit = 0, sayfa = 0, cpuMs = 0, ms = 0, resimSayfa = 0;
    int adet = 0;
    void ekle(const Is& o) {
        deyim += o.deyim;
        commit += o.commit;
        sayfa += o.sayfa;
        resimSayfa += o.resimSayfa;
        cpuMs += o.cpuMs;
        ms += o.ms;
        ++adet;
    }
    Is ortalama() const {
        const double n = std::max(1, adet);
        return {deyim / n, commit / n, sayfa / n, cpuMs / n, ms / n, resimSayfa / n, adet};
    }
};

struct Ortam {
    testsupport::TempProgramFolder home;
    std::unique_ptr<TD_Genel> dm;
    std::unique_ptr<TAnaF> ana;
    QUdpSocket kutu;
    QByteArray govde = resim().toBase64();
    qint64 monitorPayi = 0;   // the pages of one reading of the monitoring table

    Ortam(int Hareket, int Abone) {
        const QString yol = home.file("Data/VANDREL.FDB");
        testsupport::makeCurrentDatabase(yol);
        dm = std::make_unique<TD_Genel>();
        dm->Vandrel_DB.setParams(testsupport::embeddedParams(yol));
        dm->Vandrel_DB.connect();
        D_Genel = dm.get();
        QElapsedTimer t;
        t.start();
        // One tariff, the first day free; the movements of years, all out;
        // the subscribers inside, each to leave once.
        testsupport::gunlukTarifeEkle(dm->Vandrel_DB, QStringLiteral("Ilk Gun Bedava"), 0.0);
        {
            db::Transaction tr(dm->Vandrel_DB);
            db::Statement st(dm->Vandrel_DB, &tr);
            st.setParamCheck(false);
            st.execute(QStringLiteral(
                           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, "
                           "CIKISTARIHI, CIKISSAATI, ARACDURUM, TOPLAMUCRET, UCR_TURU) "
                           "VALUES (:I, 'FS' || :I, '34 AB ' || MOD(:I, 50000), "
                           "DATEADD(-MOD(:I, 3000) - 1 DAY TO CURRENT_DATE), CURRENT_TIME, "
                           "DATEADD(-MOD(:I, 3000) - 1 DAY TO CURRENT_DATE), CURRENT_TIME, 'O', 10, 5); "
                           "I = I + 1; END END")
                           .arg(Hareket));
            st.execute(QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(Hareket + 1));
            st.execute(QStringLiteral(
                           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, UYAR, ABONELIKBITIS) "
                           "VALUES (100 + :I, 'Ad', 'Soyad', '07 AK ' || :I, '1', 0, "
                           "DATEADD(365 DAY TO CURRENT_DATE)); "
                           "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, UCR_TURU) "
                           "VALUES (GEN_ID(HAREKET_GEN, 1), '07 AK ' || :I, DATEADD(-1 DAY TO CURRENT_DATE), "
                           "CURRENT_TIME, 'I', 5); "
                           "I = I + 1; END END")
                           .arg(Abone));
            tr.commit();
        }
        std::printf("%d movements and %d subscribers inside written in %.1f s\n", Hareket, Abone,
                    t.elapsed() / 1000.0);
        // A copy of the file as the readings find it, to look at the plans
        // of its statements apart (VANDREL_BENCH_KOPYA: a folder).
        if (const QString kopya = qEnvironmentVariable("VANDREL_BENCH_KOPYA"); !kopya.isEmpty()) {
            dm->Vandrel_DB.disconnect();
            QFile::copy(yol, QStringLiteral("%1/VANDREL_%2.FDB").arg(kopya).arg(Hareket));
            dm->Vandrel_DB.connect();
        }
        ana = bench::anaPencere(*dm, true);
        ana->show();

        kutu.bind(QHostAddress::LocalHost, 0);
        // A datagram ends the wait for events at once.
        QObject::connect(&kutu, &QUdpSocket::readyRead, [] {});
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
        yaz("PTSGIRISOTOMATIKONAYSURE", QStringLiteral("1"));
        ana->PtsAyarla();
        // The camera start-up's ignore window passes.
        olaylar(7000);
        const qint64 a = bench::sayfaOkumalari(dm->Vandrel_DB);
        monitorPayi = bench::sayfaOkumalari(dm->Vandrel_DB) - a;
    }
    ~Ortam() {
        ana.reset();
        D_Genel = nullptr;
    }

    // Events are served, the thread sleeping while there are none (the
    // box's datagrams wake it, and a tick every 50 ms), so that the main
    // thread's CPU time is the program's work and not this loop's.
    static void bekle() {
        static QTimer* tik = [] {
            auto* t = new QTimer(QCoreApplication::instance());
            t->start(50);
            return t;
        }();
        (void)tik;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    // Pages fetched so far by the attachments to the month's picture file
    // (the one that stores and the one that shows), and how many are
    // attached (each monitoring read costs its own pages).
    std::pair<qint64, int> resimSayfalari() {
        qint64 n = 0;
        int bagli = 0;
        for (db::Database* vt : {&dm->PlakaDosya_DB, &dm->PlakaView_DB})
            if (vt->connected()) {
                n += bench::sayfaOkumalari(*vt);
                ++bagli;
            }
        return {n, bagli};
    }

    // The pictures of a month stored before (their data left out: it lies
    // on pages of its own), Adet rows in the file the readings store into.
    void aylikResimler(int Adet) {
        db::Database& vt = dm->PlakaDosya_DB;
        if (!vt.connected() || Adet <= 0)
            return;
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.setParamCheck(false);
        st.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                  "INSERT INTO DOSYA (BLKODU, BAGKODU, DOSYAADI) VALUES (GEN_ID(DOSYA_GEN, 1), "
                                  "'E' || :I || '_G', '34 AB ' || :I); I = I + 1; END END")
                       .arg(Adet));
        tr.commit();
    }

    static void olaylar(int Ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < Ms)
            bekle();
    }

    // Events are served until no statement ran for 300 ms (at most 3 s).
    static void sakin() {
        QElapsedTimer t, son;
        t.start();
        son.start();
        std::uint64_t n = db::callCounts().executes;
        while (son.elapsed() < 300 && t.elapsed() < 3000) {
            bekle();
            const std::uint64_t m = db::callCounts().executes;
            if (m != n) {
                n = m;
                son.restart();
            }
        }
    }

    // One reading from post to the quiet after its barrier; adet 0 when
    // no barrier came within 10 s.
    Is okuma(int Kamera, const QString& Plaka) {
        sakin();
        while (kutu.hasPendingDatagrams())
            kutu.receiveDatagram();
        const qint64 sayfa0 = bench::sayfaOkumalari(dm->Vandrel_DB);
        const auto resim0 = resimSayfalari();
        const db::CallCounts once = db::callCounts();
        const double cpu0 = izlekCpuMs();
        QElapsedTimer t;
        t.start();
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, ana->PtsBaglanti->Port());
        s.waitForConnected(5000);
        s.write("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nPTS-Plaka: " + Plaka.toLatin1() +
                "\r\nPTS-Kamera: " + QByteArray::number(Kamera) +
                "\r\nContent-Length: " + QByteArray::number(govde.size()) + "\r\nConnection: close\r\n\r\n" +
                govde);
        s.flush();
        Is is;
        bool bariyer = false;
        while (!bariyer && t.elapsed() < 10000) {
            bekle();
            while (kutu.hasPendingDatagrams())
                bariyer |= kutu.receiveDatagram().data().startsWith("BARIYER|");
        }
        is.ms = double(t.nsecsElapsed()) / 1e6;
        sakin();
        const db::CallCounts fark = db::callCounts() - once;
        is.cpuMs = izlekCpuMs() - cpu0;
        is.sayfa = double(bench::sayfaOkumalari(dm->Vandrel_DB) - sayfa0 - monitorPayi);
        const auto [resim, bagli] = resimSayfalari();
        is.resimSayfa = double(resim - resim0.first - qint64(bagli) * monitorPayi);
        // The monitoring reads are statements and commits too.
        is.deyim = double(fark.prepares + fark.executes);
        is.commit = double(fark.commits);
        is.adet = bariyer ? 1 : 0;
        return is;
    }

    // The same counts over an idle second.
    Is bos() {
        sakin();
        const qint64 sayfa0 = bench::sayfaOkumalari(dm->Vandrel_DB);
        const db::CallCounts once = db::callCounts();
        const double cpu0 = izlekCpuMs();
        olaylar(1000);
        const db::CallCounts fark = db::callCounts() - once;
        Is is;
        is.cpuMs = izlekCpuMs() - cpu0;
        is.sayfa = double(bench::sayfaOkumalari(dm->Vandrel_DB) - sayfa0 - monitorPayi);
        is.deyim = double(fark.prepares + fark.executes);
        is.commit = double(fark.commits);
        is.adet = 1;
        return is;
    }

    void izYaz(const char* Ad, int Kamera, const QString& Plaka) {
        Iz iz;
        iz.vt = &dm->Vandrel_DB;
        sakin();
        gIz = &iz;
        db::counters::trace = &izle;
        okuma(Kamera, Plaka);
        db::counters::trace = nullptr;
        gIz = nullptr;
        std::printf("  statements of %s (pages fetched up to the next call):\n", Ad);
        for (const auto& [sql, sayfa] : iz.satirlar)
            if (sql.find("MON$") == std::string::npos)
                std::printf("    %6lld  %s\n", static_cast<long long>(sayfa), sql.c_str());
    }
};

void satir(const char* Ad, const Is& Ort) {
    std::printf("  %-28s statements %5.1f  commits %4.1f  pages %6.0f  picture-file pages %5.0f  main-thread CPU "
                "%6.2f ms  (%.0f ms wall)\n",
                Ad, Ort.deyim, Ort.commit, Ort.sayfa, Ort.resimSayfa, Ort.cpuMs, Ort.ms);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedResponder cevaplar;
    const int abone = bench::ortamSayisi("VANDREL_BENCH_ABONE", 200);
    const int okumaSayisi = bench::ortamSayisi("VANDREL_BENCH_OKUMA", 20);
    const bool izli = qEnvironmentVariableIntValue("VANDREL_BENCH_IZ") > 0;
    QStringList boyutlar = qEnvironmentVariable("VANDREL_BENCH_HAREKETLER", QStringLiteral("1000,500000"))
                               .split(QLatin1Char(','), Qt::SkipEmptyParts);
    struct Sonuc {
        int hareket;
        Is giris, cikis, bos;
    };
    std::vector<Sonuc> sonuclar;
    int kayip = 0;
    for (const QString& b : boyutlar) {
        const int hareket = b.trimmed().toInt();
        Ortam o(hareket, std::max(abone, 3 + okumaSayisi + 2));
        int cikisNo = 0, girisNo = 0;
        auto giris = [&] { return o.okuma(1, QStringLiteral("34 YK %1").arg(++girisNo)); };
        auto cikis = [&] { return o.okuma(2, QStringLiteral("07 AK %1").arg(++cikisNo)); };
        for (int i = 0; i < 3; ++i) {
            giris();
            cikis();
        }
        // The month's pictures so far: one car in ten of the file's
        // movements came this month.
        o.aylikResimler(std::min(hareket / 10, 100000));
        Sonuc s{hareket, {}, {}, {}};
        for (int i = 0; i < okumaSayisi; ++i) {
            const Is g = giris();
            if (g.adet)
                s.giris.ekle(g);
            else
                ++kayip;
            const Is c = cikis();
            if (c.adet)
                s.cikis.ekle(c);
            else
                ++kayip;
        }
        for (int i = 0; i < 3; ++i)
            s.bos.ekle(o.bos());
        std::printf("movements %d, per reading (mean of %d):\n", hareket, okumaSayisi);
        satir("entry read + confirmed", s.giris.ortalama());
        satir("subscriber exit", s.cikis.ortalama());
        satir("idle second", s.bos.ortalama());
        if (izli) {
            o.izYaz("an entry", 1, QStringLiteral("34 YK %1").arg(++girisNo));
            o.izYaz("an exit", 2, QStringLiteral("07 AK %1").arg(++cikisNo));
        }
        sonuclar.push_back(s);
    }
    if (sonuclar.size() >= 2) {
        const Sonuc& k = sonuclar.front();
        const Sonuc& u = sonuclar.back();
        auto oran = [](double a, double b) { return a > 0 ? b / a : 0.0; };
        std::printf("from %d to %d movements: entry pages x%.2f, statements x%.2f, CPU x%.2f; "
                    "exit pages x%.2f, statements x%.2f, CPU x%.2f\n",
                    k.hareket, u.hareket, oran(k.giris.ortalama().sayfa, u.giris.ortalama().sayfa),
                    oran(k.giris.ortalama().deyim, u.giris.ortalama().deyim),
                    oran(k.giris.ortalama().cpuMs, u.giris.ortalama().cpuMs),
                    oran(k.cikis.ortalama().sayfa, u.cikis.ortalama().sayfa),
                    oran(k.cikis.ortalama().deyim, u.cikis.ortalama().deyim),
                    oran(k.cikis.ortalama().cpuMs, u.cikis.ortalama().cpuMs));
    }
    if (sonuclar.size() >= 2)
        std::printf("picture-file pages from %d to %d movements: entry x%.2f, exit x%.2f\n",
                    sonuclar.front().hareket, sonuclar.back().hareket,
                    sonuclar.front().giris.ortalama().resimSayfa > 0
                        ? sonuclar.back().giris.ortalama().resimSayfa / sonuclar.front().giris.ortalama().resimSayfa
                        : 0.0,
                    sonuclar.front().cikis.ortalama().resimSayfa > 0
                        ? sonuclar.back().cikis.ortalama().resimSayfa / sonuclar.front().cikis.ortalama().resimSayfa
                        : 0.0);
    std::printf("readings without a barrier: %d\n", kayip);
    return kayip == 0 ? 0 : 1;
}
