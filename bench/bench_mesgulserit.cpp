// Entries against exits at the unattended plate lane of the built Vandrel2
// on a busy machine, driven from outside as the plate box drives it: the
// program (`Vandrel2 -sp`, offscreen) on a main database of many movements
// (VANDREL_BENCH_HAREKET, default 2,000,000) with subscribers inside
// (VANDREL_BENCH_ABONE, 950), its box played here: readings posted over
// HTTP, each from a thread of its own with a picture of its own (about
// 8.6 kB), the barrier commands caught on UDP and paired with the readings
// per lane in order. Entry camera 1 is confirmed automatically after one
// second; exit camera 2 reads the subscribers (free, the barrier at once).
//
// Once the plate server listens and the cameras' ignore window has passed,
// VANDREL_BENCH_MESGUL busy processes (`sh -c 'while :; do :; done'`, 8 by
// default) start beside it, then VANDREL_BENCH_HIZ readings a second (10)
// for VANDREL_BENCH_AKIS_SANIYE seconds (120), one in four a new car's
// entry. A reading answered "503" is posted again 200 ms later, as the box
// does; it still counts from its first post.
//
// Reported: the time from the start to the plate server listening; the
// readings, answers and barriers; reading-to-barrier median, p99 and
// maximum of entries and exits; the entries' p99 beyond the confirmation
// delay against the exits' p99, as a ratio and against the target (twice
// the exits' p99 plus one 250 ms tick of the confirmation timer); how many
// entries waited for their barrier longer than the delay plus 2 s (the
// bound of a busy lane; the longest wait beside the exits'); how many
// exit barriers opened while an entry read more than the delay plus two
// seconds before still waited; the program's CPU time, threads and context
// switches over the stream; the movements it wrote; the load average at
// the start and the end. The busy processes end with the stream, whatever
// happens.
#include "bench/BenchOrtam.h"
#include "tests/e2e/CalisanProgram.h"
#include "tests/support/BosPort.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numeric>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Saat = std::chrono::steady_clock;
const Saat::time_point kBaslangic = Saat::now();
double simdiMs() { return std::chrono::duration<double, std::milli>(Saat::now() - kBaslangic).count(); }

constexpr int kGecikmeMs = 1000;  // the automatic confirmation's delay
constexpr int kTikMs = 250;       // the confirmation timer's tick when it looks again

// A camera picture of about 8.6 kB, its own for each reading.
QByteArray resim(int No, const QString& Plaka) {
    QRandomGenerator r(quint32(No) * 7919u + 17u);
    QByteArray b;
    for (int kutu = 40;; kutu += 10) {
        QImage im(320, 240, QImage::Format_RGB32);
        im.fill(Qt::lightGray);
        QPainter p(&im);
        for (int i = 0; i < kutu; ++i)
            p.fillRect(int(r.bounded(300)), int(r.bounded(220)), 6 + int(r.bounded(30)), 6 + int(r.bounded(20)),
                       QColor::fromRgb(r.generate() & 0xFFFFFF));
        p.setPen(Qt::black);
        p.drawText(20, 120, Plaka);
        p.end();
        b.clear();
        QBuffer t(&b);
        t.open(QIODevice::WriteOnly);
        im.save(&t, "JPG", 60);
        if (b.size() >= 8400 || kutu > 2000)
            return b;
    }
}

// Posts one reading and returns the answer's status (0: none).
int gonder(quint16 Port, const QByteArray& Istek) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(Port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval zaman{30, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &zaman, sizeof zaman);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &zaman, sizeof zaman);
    int durum = 0;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        qsizetype yazilan = 0;
        while (yazilan < Istek.size()) {
            const ssize_t n = ::send(s, Istek.constData() + yazilan, size_t(Istek.size() - yazilan), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            yazilan += n;
        }
        QByteArray yanit;
        char tampon[512];
        while (!yanit.contains("\r\n")) {
            const ssize_t n = ::recv(s, tampon, sizeof tampon, 0);
            if (n <= 0)
                break;
            yanit.append(tampon, int(n));
        }
        const QList<QByteArray> ilk = yanit.left(yanit.indexOf("\r\n")).split(' ');
        durum = ilk.size() >= 2 ? ilk[1].toInt() : 0;
    }
    ::close(s);
    return durum;
}

// A block of PSQL, its variables not taken for parameters.
void blok(db::Database& Vt, const QString& Sql) {
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.setParamCheck(false);
    st.execute(Sql);
    tr.commit();
}

double yuzdelik(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

void yazdir(const char* Ad, const std::vector<double>& v) {
    if (v.empty()) {
        std::printf("%-40s none\n", Ad);
        return;
    }
    std::printf("%-40s n=%zu  median %.0f ms  p99 %.0f ms  max %.0f ms\n", Ad, v.size(), yuzdelik(v, 0.5),
                yuzdelik(v, 0.99), *std::max_element(v.begin(), v.end()));
}

void yukYaz(const char* Ne) {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (f.open(QIODevice::ReadOnly))
        std::printf("load average %s: %s\n", Ne, f.readLine().trimmed().constData());
}

struct Islem {
    double cpuSn = 0;
    int izlek = 0;
    qint64 istekli = 0, zorla = 0;  // voluntary and involuntary context switches
};

Islem islemDurumu(qint64 Pid) {
    Islem d;
    QFile st(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (st.open(QIODevice::ReadOnly)) {
        const QByteArray s = st.readAll();
        const QList<QByteArray> a = s.mid(s.lastIndexOf(')') + 2).split(' ');
        if (a.size() > 17)
            d.cpuSn = double(a[11].toLongLong() + a[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
        if (a.size() > 17)
            d.izlek = a[17].toInt();
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& satir : status.readAll().split('\n')) {
            if (satir.startsWith("voluntary_ctxt_switches:"))
                d.istekli = satir.mid(24).trimmed().toLongLong();
            else if (satir.startsWith("nonvoluntary_ctxt_switches:"))
                d.zorla = satir.mid(27).trimmed().toLongLong();
        }
    return d;
}

// The busy processes beside the program; they end with the object.
class Mesgul {
public:
    explicit Mesgul(int Sayi) {
        for (int i = 0; i < Sayi; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (p->waitForStarted(5000))
                islemler_.push_back(std::move(p));
        }
    }
    ~Mesgul() {
        for (auto& p : islemler_) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    int sayi() const { return int(islemler_.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> islemler_;
};

struct Okuma {
    bool giris = false;
    QString plaka;
    double gonderim = 0;          // first post
    std::atomic<int> durum{-1};   // the last answer
    std::atomic<int> sonra{0};    // "503"s
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int hareket = bench::ortamSayisi("VANDREL_BENCH_HAREKET", 2000000);
    const int aboneSayisi = bench::ortamSayisi("VANDREL_BENCH_ABONE", 950);
    const int mesgulSayisi = bench::ortamSayisi("VANDREL_BENCH_MESGUL", 8);
    const int hiz = std::max(1, bench::ortamSayisi("VANDREL_BENCH_HIZ", 10));
    const int saniye = bench::ortamSayisi("VANDREL_BENCH_AKIS_SANIYE", 120);
    yukYaz("at the start");

    e2e::CalisanProgram vandrel;
    vandrel.yoneticiHatirlansin(testsupport::bosPort());
    const QString yol = vandrel.file(QStringLiteral("Data/VANDREL.FDB"));
    testsupport::makeCurrentDatabase(yol);
    {
        const double t = simdiMs();
        db::Database vt;
        vt.setParams(testsupport::embeddedParams(yol));
        vt.connect();
        // One tariff: the first day is free.
        testsupport::gunlukTarifeEkle(vt, QStringLiteral("Ilk Gun Bedava"), 0.0);
        testsupport::sqlCalistir(vt, QStringLiteral("CREATE GENERATOR UPDATE_TARIFE_SISTEMI"));
        // The movements of years, all out.
        blok(
            vt, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                               "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, "
                               "CIKISTARIHI, CIKISSAATI, ARACDURUM, TOPLAMUCRET, UCR_TURU) "
                               "VALUES (:I, 'FS' || :I, '34 AB ' || MOD(:I, 50000), "
                               "DATEADD(-MOD(:I, 3000) - 1 DAY TO CURRENT_DATE), CURRENT_TIME, "
                               "DATEADD(-MOD(:I, 3000) - 1 DAY TO CURRENT_DATE), CURRENT_TIME, 'O', 10, 5); "
                               "I = I + 1; END END")
                    .arg(hareket));
        testsupport::sqlCalistir(vt, QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(hareket + 1));
        // The subscribers inside, each to leave once.
        blok(
            vt, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                               "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, UYAR, "
                               "ABONELIKBITIS) VALUES (100 + :I, 'Ad', 'Soyad', '07 AK ' || :I, '1', 0, "
                               "DATEADD(365 DAY TO CURRENT_DATE)); "
                               "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, UCR_TURU) "
                               "VALUES (GEN_ID(HAREKET_GEN, 1), '07 AK ' || :I, "
                               "DATEADD(-1 DAY TO CURRENT_DATE), CURRENT_TIME, 'I', 5); "
                               "I = I + 1; END END")
                    .arg(aboneSayisi));
        vt.disconnect();
        std::printf("movements in the database: %d, subscribers inside: %d (written in %.1f s)\n", hareket,
                    aboneSayisi, (simdiMs() - t) / 1000.0);
    }

    // The box: its command port, caught on a thread of its own.
    const int kutu = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in ka{};
    ka.sin_family = AF_INET;
    ka.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (kutu < 0 || ::bind(kutu, reinterpret_cast<sockaddr*>(&ka), sizeof ka) != 0) {
        std::printf("no UDP port for the box\n");
        return 2;
    }
    socklen_t kal = sizeof ka;
    ::getsockname(kutu, reinterpret_cast<sockaddr*>(&ka), &kal);
    const quint16 kutuPortu = ntohs(ka.sin_port);
    const quint16 httpPort = testsupport::bosPort();
    if (!vandrel.istasyonAyarla({
            {"PTSKULLAN", "True"},
            {"PTSTIP", "1"},
            {"PTSPORT", QString::number(httpPort)},
            {"PTSGIRISKAMERAID", "1"},
            {"PTSGIRISKAMERA2ID", "0"},
            {"PTSCIKISKAMERAID", "2"},
            {"PTSKUTUPORT", QString::number(kutuPortu)},
            {"PTSDINLEMEADRESI", "127.0.0.1"},
            {"PTSGIRISOTOMATIKONAY", "True"},
            {"PTSGIRISOTOMATIKONAYSURE", QString::number(kGecikmeMs / 1000)},
        })) {
        std::printf("station settings not saved\n");
        return 2;
    }
    std::mutex bariyerKilit;
    std::vector<double> girisBariyer, cikisBariyer;
    std::atomic<bool> dur{false};
    std::thread dinleyici([&] {
        timeval z{0, 100000};
        ::setsockopt(kutu, SOL_SOCKET, SO_RCVTIMEO, &z, sizeof z);
        char tampon[2048];
        while (!dur) {
            const ssize_t n = ::recv(kutu, tampon, sizeof tampon, 0);
            if (n <= 0)
                continue;
            const double an = simdiMs();
            const QByteArray d(tampon, int(n));
            if (!d.startsWith("BARIYER|"))
                continue;
            std::lock_guard<std::mutex> k(bariyerKilit);
            (d.split('|').value(2).toInt() == 1 ? girisBariyer : cikisBariyer).push_back(an);
        }
    });
    auto bitir = [&] {
        dur = true;
        if (dinleyici.joinable())
            dinleyici.join();
        ::close(kutu);
    };

    // The program is started (and ended again) VANDREL_BENCH_ACILIS times
    // before the start that takes the stream; a start whose plate server
    // does not listen within VANDREL_BENCH_ACILIS_SANIYE seconds has the
    // stacks of all its threads printed (through gdb) and is killed.
    const int acilislar = std::max(1, bench::ortamSayisi("VANDREL_BENCH_ACILIS", 0) + 1);
    const int acilisSiniri = bench::ortamSayisi("VANDREL_BENCH_ACILIS_SANIYE", 600);
    int takilan = 0;
    for (int a = 1; a <= acilislar; ++a) {
        const double baslangic = simdiMs();
        if (!vandrel.baslat()) {
            std::printf("Vandrel2 did not start\n");
            bitir();
            return 2;
        }
        const bool dinliyor = vandrel.bekle(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, httpPort);
                return s.waitForConnected(200);
            },
            acilisSiniri * 1000, "the plate server started", 200);
        const Islem d = islemDurumu(vandrel.program.processId());
        std::printf("start %d of %d: %s after %.1f s (%.1f s of CPU, %d threads)\n", a, acilislar,
                    dinliyor ? "the plate server listens" : "the plate server does NOT listen",
                    (simdiMs() - baslangic) / 1000.0, d.cpuSn, d.izlek);
        std::fflush(stdout);
        if (!dinliyor) {
            ++takilan;
            QProcess gdb;
            gdb.setProcessChannelMode(QProcess::ForwardedChannels);
            gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(vandrel.program.processId()),
                                              QStringLiteral("-batch"), QStringLiteral("-ex"),
                                              QStringLiteral("thread apply all bt 30")});
            gdb.waitForFinished(120000);
            vandrel.program.kill();
            vandrel.program.waitForFinished(10000);
            continue;
        }
        if (a < acilislar)
            vandrel.sinyalle(SIGTERM, 60000);
    }
    if (takilan > 0 || vandrel.program.state() != QProcess::Running) {
        std::printf("starts whose plate server never listened: %d of %d\n", takilan, acilislar);
        bitir();
        return 1;
    }
    // The cameras' ignore window (1 + 5 s after the server starts) passes.
    testsupport::bekle([] { return false; }, 8000, 50);

    if (saniye <= 0) {
        vandrel.sinyalle(SIGTERM, 60000);
        bitir();
        return 0;
    }
    // The readings and their pictures, made before the machine gets busy.
    const int toplam = saniye * hiz;
    std::vector<std::unique_ptr<Okuma>> okumalar;
    std::vector<QByteArray> istekler;
    int girisNo = 0, cikisNo = 0;
    for (int i = 0; i < toplam; ++i) {
        auto o = std::make_unique<Okuma>();
        o->giris = i % 4 == 0;
        o->plaka = o->giris ? QStringLiteral("34 YK %1").arg(++girisNo)
                            : QStringLiteral("07 AK %1").arg(cikisNo++ % aboneSayisi + 1);
        const QByteArray govde = resim(i, o->plaka).toBase64();
        istekler.push_back("POST /plaka HTTP/1.1\r\nHost: 127.0.0.1\r\nPTS-Plaka: " + o->plaka.toLatin1() +
                           "\r\nPTS-Kamera: " + QByteArray(o->giris ? "1" : "2") +
                           "\r\nContent-Length: " + QByteArray::number(govde.size()) +
                           "\r\nConnection: close\r\n\r\n" + govde);
        okumalar.push_back(std::move(o));
    }
    std::printf("readings: %d (%d entries, %d exits), picture %.1f kB on average\n", toplam, girisNo, toplam - girisNo,
                double(std::accumulate(istekler.begin(), istekler.end(), qsizetype(0),
                                       [](qsizetype a, const QByteArray& b) { return a + b.size(); })) /
                    toplam * 3 / 4 / 1024);

    const qint64 pid = vandrel.program.processId();
    std::vector<std::thread> gonderenler;
    Islem once, sonra;
    {
        Mesgul mesgul(mesgulSayisi);
        std::printf("busy processes beside it: %d\n", mesgul.sayi());
        yukYaz("with the busy processes started");
        once = islemDurumu(pid);
        const double akisBasi = simdiMs();
        for (int i = 0; i < toplam; ++i) {
            const double zaman = akisBasi + double(i) * 1000.0 / hiz;
            while (simdiMs() < zaman)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Okuma* o = okumalar[size_t(i)].get();
            o->gonderim = simdiMs();
            gonderenler.emplace_back([o, &istekler, i, httpPort] {
                const double ilk = simdiMs();
                for (;;) {
                    const int d = gonder(httpPort, istekler[size_t(i)]);
                    o->durum = d;
                    if (d != 503 || simdiMs() - ilk > 60000)
                        return;
                    ++o->sonra;
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
            });
        }
        for (std::thread& t : gonderenler)
            t.join();
        // Every reading answered "200" gets its barrier, or 30 s pass.
        int girisKabul = 0, cikisKabul = 0;
        for (const auto& o : okumalar)
            (o->giris ? girisKabul : cikisKabul) += o->durum == 200;
        const double son = simdiMs() + 30000;
        while (simdiMs() < son) {
            {
                std::lock_guard<std::mutex> k(bariyerKilit);
                if (int(girisBariyer.size()) >= girisKabul && int(cikisBariyer.size()) >= cikisKabul)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        sonra = islemDurumu(pid);
        yukYaz("at the end of the stream");
    }
    std::printf("busy processes ended\n");

    // Pairing per lane in order.
    std::vector<double> girisGonderim, cikisGonderim;
    int kabul = 0, sonraSayisi = 0, yanitsiz = 0, ret = 0;
    for (const auto& o : okumalar) {
        sonraSayisi += o->sonra;
        if (o->durum == 200) {
            ++kabul;
            (o->giris ? girisGonderim : cikisGonderim).push_back(o->gonderim);
        } else if (o->durum == 0) {
            ++yanitsiz;
        } else {
            ++ret;
        }
    }
    std::vector<double> girisBar, cikisBar;
    {
        std::lock_guard<std::mutex> k(bariyerKilit);
        girisBar = girisBariyer;
        cikisBar = cikisBariyer;
    }
    std::vector<double> girisMs, cikisMs, otesi;
    for (size_t i = 0; i < std::min(girisGonderim.size(), girisBar.size()); ++i) {
        girisMs.push_back(girisBar[i] - girisGonderim[i]);
        otesi.push_back(girisBar[i] - girisGonderim[i] - kGecikmeMs);
    }
    for (size_t i = 0; i < std::min(cikisGonderim.size(), cikisBar.size()); ++i)
        cikisMs.push_back(cikisBar[i] - cikisGonderim[i]);
    std::printf("answers: %d \"200\", %d \"503\" posted again, %d other, %d unanswered\n", kabul, sonraSayisi, ret,
                yanitsiz);
    std::printf("barriers: %zu entries of %zu accepted, %zu exits of %zu accepted\n", girisBar.size(),
                girisGonderim.size(), cikisBar.size(), cikisGonderim.size());
    yazdir("entries: reading -> barrier", girisMs);
    yazdir("entries: beyond the confirmation delay", otesi);
    yazdir("exits: reading -> barrier", cikisMs);
    const double otesi99 = yuzdelik(otesi, 0.99), cikis99 = yuzdelik(cikisMs, 0.99);
    const double hedef = 2 * cikis99 + kTikMs;
    std::printf("entries' p99 beyond the delay %.0f ms, exits' p99 %.0f ms: %.2f times; target %.0f ms "
                "(2 x exits' p99 + %d ms tick): %s\n",
                otesi99, cikis99, cikis99 > 0 ? otesi99 / cikis99 : 0.0, hedef, kTikMs,
                otesi99 <= hedef ? "met" : "NOT met");
    // The bound of a busy lane: no entry waits for its barrier longer than
    // its delay plus 2 s while exits are served. An entry accepted but
    // never let in is over it.
    const double sinir = kGecikmeMs + 2000;
    int asan = int(girisGonderim.size() > girisBar.size() ? girisGonderim.size() - girisBar.size() : 0);
    double enUzun = 0;
    for (double ms : girisMs) {
        asan += ms > sinir;
        enUzun = std::max(enUzun, ms);
    }
    double cikisEnUzun = 0;
    for (double ms : cikisMs)
        cikisEnUzun = std::max(cikisEnUzun, ms);
    std::printf("entries older than the delay + 2 s (%.0f ms) at their barrier: %d of %zu, the longest %.0f ms "
                "(exits' longest %.0f ms): %s\n",
                sinir, asan, girisGonderim.size(), enUzun, cikisEnUzun, asan == 0 ? "met" : "NOT met");
    // An exit read after an entry is let out while that entry, older than
    // the delay plus 2 s, still waits: the exit overtook it. (On a machine
    // too busy for either, an exit read before the entry may still open
    // late; that is no overtaking.)
    int gecen = 0, eskiAnlar = 0;
    double enEski = 0;
    for (size_t k = 0; k < std::min(cikisGonderim.size(), cikisBar.size()); ++k) {
        const double an = cikisBar[k];
        bool eski = false;
        for (size_t i = 0; i < girisGonderim.size(); ++i) {
            const double bariyer = i < girisBar.size() ? girisBar[i] : 1e300;
            if (girisGonderim[i] < an && bariyer > an && an - girisGonderim[i] > kGecikmeMs + 2000) {
                eski = true;
                if (girisGonderim[i] < cikisGonderim[k]) {
                    ++gecen;
                    enEski = std::max(enEski, an - girisGonderim[i]);
                    break;
                }
            }
        }
        eskiAnlar += eski;
    }
    std::printf("exits read after an entry older than the delay + 2 s and let out before it: %d of %zu "
                "(that entry then %.0f ms old); exit barriers while any entry was that old: %d\n",
                gecen, cikisBar.size(), enEski, eskiAnlar);
    std::printf("program over the stream: %.1f s of CPU, %d threads, %lld voluntary and %lld involuntary "
                "context switches\n",
                sonra.cpuSn - once.cpuSn, sonra.izlek, sonra.istekli - once.istekli, sonra.zorla - once.zorla);

    vandrel.sinyalle(SIGTERM, 60000);
    bitir();
    {
        db::Database vt;
        vt.setParams(testsupport::embeddedParams(yol));
        vt.connect();
        const auto s = testsupport::sqlSatirlar(
            vt, QStringLiteral("SELECT (SELECT COUNT(*) FROM HAREKET WHERE PLAKA STARTING WITH '34 YK' AND "
                               "ARACDURUM = 'I') AS G, (SELECT COUNT(*) FROM HAREKET WHERE PLAKA STARTING WITH '07 AK' "
                               "AND ARACDURUM = 'O') AS C FROM RDB$DATABASE"));
        vt.disconnect();
        std::printf("movements written: %lld entries inside, %lld subscribers out\n",
                    s.at(0).at(QStringLiteral("G")).toLongLong(), s.at(0).at(QStringLiteral("C")).toLongLong());
    }
    yukYaz("at the end");
    const bool tamam = girisBar.size() == girisGonderim.size() && cikisBar.size() == cikisGonderim.size();
    return tamam ? 0 : 1;
}
