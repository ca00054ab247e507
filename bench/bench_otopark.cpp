// Soak of a car park with several workstations: the server workstation and
// client workstations (the built Vandrel2), each with its own
// plate-recognition box played here on loopback, the automatic confirmation
// on, all on a Firebird server of the bench's own (so that it may be killed
// and started again). Cars come in at lane 1 at a steady rate spread over
// the workstations and leave by themselves a few seconds after their entry
// barrier opened (the first day is free). A reading answered "503" (the
// database away, the workstation starting) or not answered at all (the
// workstation down) is sent again every 200 ms, as the box does.
//
// Reported per workstation: readings answered "200", answers "503" and
// unanswered tries (sent again), reading-to-barrier times (median, p99) of
// entries (they wait for the one-second confirmation tick) and exits,
// readings answered "200" that got no barrier (lost), barriers beyond the
// readings (doubled), barriers of a lane that read nothing (wrong lane), the
// memory of each process at start and end; then the database's own count
// (every car once, out again), the outage of the database server and how
// long after it each workstation took readings again, and the same for the
// workstation killed and started again.
//
//   VANDREL_BENCH_ISTASYON       client workstations (8)
//   VANDREL_BENCH_SANIYE         seconds of readings (600)
//   VANDREL_BENCH_HIZ            cars per second over all (20)
//   VANDREL_BENCH_SUNUCU_OLDUR   second of the run at which the Firebird
//                                server is killed (0: never)
//   VANDREL_BENCH_SUNUCU_ARA     seconds it stays down (5)
//   VANDREL_BENCH_ISTASYON_OLDUR second of the run at which the last client
//                                workstation is killed and started again
//                                (0: never)
//   VANDREL_BENCH_TEKRAR         percent of exits read a second time half a
//                                second later, as a camera that reads the
//                                same car twice (0); the second reading must
//                                open no barrier
//   VANDREL_BENCH_DURDUR         second of the run at which the first client
//                                workstation is stopped (SIGSTOP) (0: never)
//   VANDREL_BENCH_DURDUR_SURE    seconds it stays stopped (20); meanwhile its
//                                box gets no answer, gives up after a second
//                                and sends the reading again, so that the
//                                copies all arrive once it runs again
//   VANDREL_BENCH_DURDUR_ARALIK  seconds from one stop of that workstation to
//                                the next (0: it is stopped once); no stop
//                                begins after the readings end
//   VANDREL_BENCH_KART_ARALIK    ms between two subscriber cards at the entry
//                                card reader (0: no cards)
//   VANDREL_BENCH_KART_YENIDEN   seconds a card lies on the reader with no
//                                barrier before its holder takes it away and
//                                presents it again (5)
//
// Cards: one more client workstation, with no plate readings, has two card
// lanes: its entry reader and its exit reader, each a reader played here on
// 127.0.0.1 (entry) or 127.0.0.2 (exit) that the built Kartovel, one
// process per reader with a program folder of its own, connects to as its
// client, relaying the cards to the workstation's card port on 127.0.0.1.
// The database has a subscriber with a card of its own for every card
// presented. A card is presented at its lane's reader when the card before
// it at that lane got its barrier (one car at a time at a barrier), and
// leaves by the exit reader a few seconds after its entry barrier opened.
// Reported per lane: cards presented and presented again, the agent's
// acknowledgements, card-to-barrier times (from the presentation the
// barrier followed, and from the first one), cards with no barrier (lost),
// barriers with no card at either reader (doubled), barriers of the other
// lane's card (wrong lane), the longest lane stop; then the database's own
// count of the subscribers' movements.
//
// Also reported per workstation: the longest lane stop, the longest time a
// reading answered "200" waited while no barrier opened at that
// workstation.
#include "bench/BenchOrtam.h"
#include "tests/e2e/Otopark.h"
#include "tests/support/OzelFirebird.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <deque>
#include <random>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef KARTOVEL
#error "bench_otopark needs KARTOVEL, the path of the built Kartovel"
#endif

namespace {

struct Bekleyen {
    qint64 gonderildi;  // ms of the bench clock at the "200"
    QString plaka;
    qint64 ilk = 0;     // when it was first sent
};

struct Tekrar {
    qint64 zaman;  // when to send it again
    int kamera;
    QString plaka;
    bool ikinci = false;  // a repeated exit reading: no barrier expected
    qint64 ilk = 0;       // when it was first sent
};

struct IstasyonSayaci {
    std::deque<Bekleyen> giris, cikis;  // answered, barrier not yet seen
    std::vector<double> girisMs, cikisMs;
    std::vector<std::pair<qint64, QString>> cikacak;  // when to read the exit
    std::deque<Tekrar> tekrar;                        // refused for now: sent again
    int okunan = 0, cift = 0, yanlisSerit = 0, sonra = 0, yanitsiz = 0, ret = 0;
    int ikinciOkuma = 0;             // repeated exit readings answered 200
    std::vector<std::pair<qint64, QString>> ikinci;  // when to read an exit again
    qint64 sonBariyer = 0;           // ms of the last barrier
    qint64 enUzunDurus = 0;          // longest lane stop, ms
    int goruldu = 0;                 // box commands already looked at
    qint64 ilkKabulSonra = -1;       // first "200" after the server came back
    qint64 ilkKabulYeniden = -1;     // first "200" after this workstation's restart
    qint64 bellekBas = 0, bellekSon = 0;
};

void yazdir(const char* ad, std::vector<double> v) {
    if (v.empty()) {
        std::printf("  %-6s n=0\n", ad);
        return;
    }
    std::sort(v.begin(), v.end());
    const auto yuzde = [&](double p) { return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))]; };
    std::printf("  %-6s n=%zu  median %.1f ms  p99 %.1f ms  max %.1f ms\n", ad, v.size(), yuzde(0.5), yuzde(0.99),
                v.back());
}

// A socket of its own on `adres`, port 0; -1 when it cannot be had.
int soketAc(int tur, const char* adres) {
    const int s = ::socket(AF_INET, tur | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, adres, &a.sin_addr);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (tur == SOCK_STREAM && ::listen(s, 4) != 0)) {
        ::close(s);
        return -1;
    }
    return s;
}

quint16 soketPortu(int s) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

// The two card lanes of the card workstation, played on a thread of their
// own (so that a reading that waits for a stopped workstation holds no card
// up, and the barriers are timed as they come): the two readers the agents
// connect to, and the box the workstation sends its barrier commands to.
class KartSeritleri {
public:
    struct Serit {
        int dinleyici = -1, baglanti = -1;
        quint16 port = 0;
        QByteArray gelen;
        int onay = 0, baglanti_sayisi = 0;
        std::deque<std::pair<qint64, int>> sira;  // (when due, card), by when due
        int simdiki = -1;                          // the card on the reader, -1: none
        qint64 vade = 0, ilk = -1, son = 0;        // its due, first (-1: none yet) and last presentation
        int sunum = 0, yeniden = 0, gecti = 0;
        std::vector<double> sonMs, ilkMs;
        qint64 sonBariyer = 0, enUzunDurus = 0;
    };

    ~KartSeritleri() {
        durdur();
        for (Serit& s : serit)
            for (int fd : {s.dinleyici, s.baglanti})
                if (fd >= 0)
                    ::close(fd);
        if (kutu >= 0)
            ::close(kutu);
    }

    bool hazirla() {
        serit[0].dinleyici = soketAc(SOCK_STREAM, "127.0.0.1");
        serit[1].dinleyici = soketAc(SOCK_STREAM, "127.0.0.2");
        kutu = soketAc(SOCK_DGRAM, "127.0.0.1");
        if (serit[0].dinleyici < 0 || serit[1].dinleyici < 0 || kutu < 0)
            return false;
        const int tampon = 4 << 20;
        ::setsockopt(kutu, SOL_SOCKET, SO_RCVBUF, &tampon, sizeof tampon);
        for (Serit& s : serit)
            s.port = soketPortu(s.dinleyici);
        kutuPortu = soketPortu(kutu);
        return true;
    }

    // Waits until both agents have connected to their readers.
    bool baglanildi(int enFazlaMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < enFazlaMs) {
            kabulEt();
            if (serit[0].baglanti >= 0 && serit[1].baglanti >= 0)
                return true;
            ::usleep(20000);
        }
        return false;
    }

    void baslat(const QElapsedTimer* saat, qint64 bitis, int aralikMs, int yenidenMs, int kartSayisi) {
        saat_ = saat;
        bitis_ = bitis;
        aralik_ = aralikMs;
        yeniden_ = yenidenMs;
        kartSayisi_ = kartSayisi;
        is_ = std::thread([this] { calis(); });
    }
    void durdur() {
        dur_ = true;
        if (is_.joinable())
            is_.join();
    }
    // Every card presented has had its barrier (and the presenting is over).
    bool bitti() const { return bitti_.load(); }

    // Read after durdur().
    Serit serit[2];
    int kutu = -1;
    quint16 kutuPortu = 0;
    int sunulan = 0;          // cards that came to the entry reader
    int cift = 0, yanlisSerit = 0;
    std::atomic<qint64> sunucuDondu{-1};
    qint64 ilkSonra = -1;     // first card barrier after the server was back

    static QByteArray kartNo(int k) { return QByteArray::number(20000000 + k); }
    static QString plaka(int k) { return QStringLiteral("34 KR %1").arg(1000 + k); }

private:
    void kabulEt() {
        for (Serit& s : serit) {
            const int b = ::accept4(s.dinleyici, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (b < 0)
                continue;
            // The agent connected again: the new connection is its reader.
            if (s.baglanti >= 0)
                ::close(s.baglanti);
            s.baglanti = b;
            ++s.baglanti_sayisi;
        }
    }

    void yaz(Serit& s, const QByteArray& v) {
        if (s.baglanti >= 0 && ::send(s.baglanti, v.constData(), size_t(v.size()), MSG_NOSIGNAL) < 0) {
            ::close(s.baglanti);
            s.baglanti = -1;
        }
    }

    void sun(Serit& s, qint64 simdi) {
        if (s.simdiki < 0 || s.baglanti < 0)
            return;
        if (s.ilk < 0) {
            s.ilk = simdi;
            ++s.sunum;
        } else {
            // Taken away first (a reading of another length), so that the
            // agent relays the same card again.
            yaz(s, "T150:K01\n");
            ++s.yeniden;
        }
        s.son = simdi;
        yaz(s, "T150:K01" + kartNo(s.simdiki) + '\n');
    }

    void bariyer(int id, qint64 simdi) {
        const int i = id == e2e::kGiris1 ? 0 : id == e2e::kCikis ? 1 : -1;
        if (i < 0) {
            ++yanlisSerit;
            return;
        }
        Serit& s = serit[i];
        if (s.simdiki < 0) {
            ++(serit[1 - i].simdiki >= 0 ? yanlisSerit : cift);
            return;
        }
        s.sonMs.push_back(double(simdi - s.son));
        s.ilkMs.push_back(double(simdi - s.ilk));
        s.enUzunDurus = std::max(s.enUzunDurus, simdi - std::max(s.vade, s.sonBariyer));
        s.sonBariyer = simdi;
        ++s.gecti;
        if (i == 0) {
            const std::pair<qint64, int> c(simdi + 2000 + qint64(rnd_() % 6000), s.simdiki);
            auto& q = serit[1].sira;
            q.insert(std::upper_bound(q.begin(), q.end(), c), c);
        }
        s.simdiki = -1;
        if (sunucuDondu.load() >= 0 && ilkSonra < 0)
            ilkSonra = simdi - sunucuDondu.load();
    }

    void calis() {
        qint64 sonraki = saat_->elapsed();
        QByteArray d(65536, Qt::Uninitialized);
        while (!dur_) {
            kabulEt();
            qint64 simdi = saat_->elapsed();
            // The agents' acknowledgements; a closed connection waits for
            // the agent to come again.
            for (Serit& s : serit) {
                while (s.baglanti >= 0) {
                    const ssize_t n = ::recv(s.baglanti, d.data(), size_t(d.size()), 0);
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                        ::close(s.baglanti);
                        s.baglanti = -1;
                    }
                    if (n <= 0)
                        break;
                    s.onay += int(std::count(d.constData(), d.constData() + n, '\n'));
                }
            }
            for (;;) {
                const ssize_t n = ::recv(kutu, d.data(), size_t(d.size()), 0);
                if (n <= 0)
                    break;
                const QByteArray k(d.constData(), int(n));
                if (k.startsWith("BARIYER|"))
                    bariyer(k.split('|').value(2).toInt(), saat_->elapsed());
            }
            simdi = saat_->elapsed();
            while (simdi < bitis_ && sunulan < kartSayisi_ && simdi >= sonraki) {
                serit[0].sira.emplace_back(sonraki, sunulan++);
                sonraki += aralik_;
            }
            bool bos = true;
            for (Serit& s : serit) {
                if (s.simdiki < 0 && !s.sira.empty() && s.sira.front().first <= simdi) {
                    s.simdiki = s.sira.front().second;
                    s.vade = s.sira.front().first;
                    s.ilk = -1;
                    s.sira.pop_front();
                }
                if (s.simdiki >= 0 && (s.ilk < 0 || simdi - s.son >= yeniden_))
                    sun(s, simdi);
                bos = bos && s.simdiki < 0 && s.sira.empty();
            }
            bitti_ = simdi >= bitis_ && bos;
            pollfd p[5];
            int n = 0;
            p[n++] = {kutu, POLLIN, 0};
            for (Serit& s : serit) {
                p[n++] = {s.dinleyici, POLLIN, 0};
                if (s.baglanti >= 0)
                    p[n++] = {s.baglanti, POLLIN, 0};
            }
            ::poll(p, nfds_t(n), 10);
        }
    }

    const QElapsedTimer* saat_ = nullptr;
    qint64 bitis_ = 0;
    int aralik_ = 2000, yeniden_ = 5000, kartSayisi_ = 0;
    std::thread is_;
    std::atomic<bool> dur_{false}, bitti_{false};
    std::mt19937 rnd_{11};
};

bool dosyaYaz(const QString& yol, const QByteArray& veri) {
    QFile f(yol);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(veri) == veri.size();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = bench::ortamSayisi("VANDREL_BENCH_ISTASYON", 8);
    const int saniye = bench::ortamSayisi("VANDREL_BENCH_SANIYE", 600);
    const int hiz = bench::ortamSayisi("VANDREL_BENCH_HIZ", 20);
    const qint64 sunucuOldur = qint64(bench::ortamSayisi("VANDREL_BENCH_SUNUCU_OLDUR", 0)) * 1000;
    const qint64 sunucuAra = qint64(bench::ortamSayisi("VANDREL_BENCH_SUNUCU_ARA", 5)) * 1000;
    const qint64 istasyonOldur = qint64(bench::ortamSayisi("VANDREL_BENCH_ISTASYON_OLDUR", 0)) * 1000;
    const int tekrarYuzde = bench::ortamSayisi("VANDREL_BENCH_TEKRAR", 0);
    const qint64 durdur = qint64(bench::ortamSayisi("VANDREL_BENCH_DURDUR", 0)) * 1000;
    const qint64 durdurSure = qint64(bench::ortamSayisi("VANDREL_BENCH_DURDUR_SURE", 20)) * 1000;
    const qint64 durdurAralik = qint64(bench::ortamSayisi("VANDREL_BENCH_DURDUR_ARALIK", 0)) * 1000;
    const int kartAralik = bench::ortamSayisi("VANDREL_BENCH_KART_ARALIK", 0);
    const int kartYeniden = bench::ortamSayisi("VANDREL_BENCH_KART_YENIDEN", 5) * 1000;
    const int kartSayisi = kartAralik > 0 ? int(qint64(saniye) * 1000 / kartAralik) + 1 : 0;

    testsupport::OzelFirebird fb;
    if (!fb.baslat()) {
        std::fprintf(stderr, "the bench's Firebird server did not start: %s\n", qPrintable(fb.hata()));
        return 2;
    }
    e2e::Otopark o(&fb);
    if (!o.sunucuyuBaslat()) {
        std::fprintf(stderr, "the server workstation did not start\n");
        return 2;
    }
    for (int i = 0; i < n; ++i)
        if (!o.istemciEkle(true)) {
            std::fprintf(stderr, "client %d did not start\n", i);
            return 2;
        }
    // The card workstation, its card port and box on 127.0.0.1.
    KartSeritleri kartlar;
    quint16 kartPortu = 0;
    if (kartSayisi > 0) {
        if (!kartlar.hazirla()) {
            std::fprintf(stderr, "no sockets for the card readers\n");
            return 2;
        }
        QUdpSocket u;
        if (!u.bind(QHostAddress::LocalHost, 0))
            return 2;
        kartPortu = u.localPort();
        u.close();
        if (!o.istemciEkle(true, {{"OZELOKUYUCUKULLAN", "True"},
                                  {"OZELOKUYUCUPORT", QString::number(kartPortu)},
                                  {"OZELOKUYUGIRISID", "127.0.0.1"},
                                  {"OZELOKUYUCIKISID", "127.0.0.2"},
                                  {"OZELOKUYUCUDINLEMEADRESI", "127.0.0.1"},
                                  {"OZELOKUYUCUIZINLIADRESLER", "127.0.0.1"},
                                  {"PTSKUTUPORT", QString::number(kartlar.kutuPortu)}})) {
            std::fprintf(stderr, "the card workstation did not start\n");
            return 2;
        }
    }
    for (int i = 0; i < n + (kartSayisi > 0 ? 1 : 0); ++i)
        if (!o.dinliyor(i)) {
            std::fprintf(stderr, "client %d did not listen\n", i);
            return 2;
        }
    if (kartSayisi > 0 && !o.istasyonlar[size_t(n)].program->bekle(
                              [&] {
                                  QUdpSocket u;
                                  return !u.bind(QHostAddress::LocalHost, kartPortu, QUdpSocket::DontShareAddress);
                              },
                              240000, "the card port opened", 100)) {
        std::fprintf(stderr, "the card workstation did not open its card port\n");
        return 2;
    }
    // A subscriber for every card, and the agents at their readers.
    testsupport::TempDir kartovelEvi[2];
    QProcess kartovel[2];
    if (kartSayisi > 0) {
        db::Database vt;
        vt.setParams(o.vtParams());
        vt.connect();
        {
            db::Transaction tr(vt);
            db::Statement st(vt, &tr);
            st.prepare(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, KARTNO, AKTIF, PARKGIRISI, "
                                      "UYAR, ABONELIKBITIS) VALUES (GEN_ID(ABONE_GEN, 1), 'Kart', 'Sahibi', :PLAKA, :KART, '1', "
                                      "3, 0, CURRENT_DATE + 30)"));
            for (int k = 0; k < kartSayisi; ++k) {
                st.setParam(QStringLiteral("PLAKA"), KartSeritleri::plaka(k));
                st.setParam(QStringLiteral("KART"), QString::fromLatin1(KartSeritleri::kartNo(k)));
                st.execute();
            }
            st.close();
            tr.commit();
        }
        vt.disconnect();
        for (int r = 0; r < 2; ++r) {
            const QByteArray okuyucu = r == 0 ? "127.0.0.1" : "127.0.0.2";
            if (!dosyaYaz(kartovelEvi[r].file("kartovel.ini"), "[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\n") ||
                !dosyaYaz(kartovelEvi[r].file("tcpreader.ini"),
                          "[TCPReader]\r\nSunucu=" + okuyucu + "\r\nPort=" + QByteArray::number(kartlar.serit[r].port) +
                              "\r\nUDPPort=" + QByteArray::number(kartPortu) +
                              "\r\nKontParam=\r\nOtoBaglanti=1\r\nappclient=1\r\nappserver=0\r\n"))
                return 2;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("KARTOVEL_HOME", kartovelEvi[r].path());
            env.insert("XDG_CONFIG_HOME", kartovelEvi[r].file("config"));
            env.insert("QT_QPA_PLATFORM", "offscreen");
            kartovel[r].setProcessEnvironment(env);
            kartovel[r].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            kartovel[r].setStandardOutputFile(QProcess::nullDevice());
            kartovel[r].start(QStringLiteral(KARTOVEL), {});
            if (!kartovel[r].waitForStarted(30000)) {
                std::fprintf(stderr, "Kartovel did not start\n");
                return 2;
            }
        }
        if (!kartlar.baglanildi(60000)) {
            std::fprintf(stderr, "Kartovel did not connect to its reader\n");
            return 2;
        }
    }
    // Past the start-up window of every workstation.
    for (int i = 0; i < n; ++i) {
        int s = 0;
        o.okut(i, e2e::kGiris1, QStringLiteral("34 ISINMA %1").arg(i), &s);
    }
    testsupport::bekle([] { return false; }, 3000, 20);
    o.al();

    std::vector<IstasyonSayaci> say(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        say[size_t(i)].goruldu = int(o.istasyonlar[size_t(i)].komutlar.size());
        say[size_t(i)].bellekBas = e2e::bellekKb(o.istasyonlar[size_t(i)].program->program.processId());
    }
    std::mt19937 rnd(7);
    QElapsedTimer saat;
    saat.start();
    const qint64 bitis = qint64(saniye) * 1000;
    const double aralik = 1000.0 / std::max(1, hiz);  // ms between two entries (over all)
    double sonrakiGiris = 0;
    int sira = 0;
    qint64 sunucuDurdu = -1, sunucuDondu = -1;  // bench clock, ms
    qint64 istasyonDurdu = -1, istasyonBasladi = -1;
    const int oldurulen = n - 1;
    qint64 durduruldu = -1;                  // the stop of workstation 0 now
    qint64 sonrakiDurus = durdur > 0 ? durdur : -1;
    std::vector<std::pair<qint64, qint64>> duruslar;  // its stops: from, how long
    auto durdurulmus = [&](int i) { return i == 0 && durduruldu >= 0; };
    if (kartSayisi > 0)
        kartlar.baslat(&saat, bitis, kartAralik, kartYeniden, kartSayisi);

    // Takes the barrier commands of workstation i and pairs them with the
    // readings in the order they were answered.
    auto bariyerleriAl = [&](int i) {
        e2e::Istasyon& s = o.istasyonlar[size_t(i)];
        IstasyonSayaci& c = say[size_t(i)];
        s.al();
        for (; c.goruldu < s.komutlar.size(); ++c.goruldu) {
            const QString& k = s.komutlar[c.goruldu];
            if (!k.startsWith(QLatin1String("BARIYER|")))
                continue;
            const int id = k.section(QLatin1Char('|'), 2, 2).toInt();
            const qint64 simdi = saat.elapsed();
            // How long the oldest reading waiting here had no barrier.
            // Counted from its first try: a reading the box could not get
            // taken waits too.
            qint64 bekleyenBas = -1;
            for (const auto* d : {&c.giris, &c.cikis})
                for (const Bekleyen& e : *d)
                    if (bekleyenBas < 0 || e.ilk < bekleyenBas)
                        bekleyenBas = e.ilk;
            for (const Tekrar& e : c.tekrar)
                if (!e.ikinci && (bekleyenBas < 0 || e.ilk < bekleyenBas))
                    bekleyenBas = e.ilk;
            if (bekleyenBas >= 0)
                c.enUzunDurus = std::max(c.enUzunDurus, simdi - std::max(bekleyenBas, c.sonBariyer));
            c.sonBariyer = simdi;
            if (id == e2e::kGiris1) {
                if (c.giris.empty()) {
                    ++c.cift;
                    continue;
                }
                const Bekleyen b = c.giris.front();
                c.giris.pop_front();
                c.girisMs.push_back(double(simdi - b.gonderildi));
                c.cikacak.emplace_back(simdi + 2000 + qint64(rnd() % 6000), b.plaka);
            } else if (id == e2e::kCikis) {
                // The exit's barrier names the plate read: paired by it.
                const QString plaka = k.section(QLatin1Char('|'), 1, 1);
                auto b = std::find_if(c.cikis.begin(), c.cikis.end(), [&](const Bekleyen& e) { return e.plaka == plaka; });
                if (b == c.cikis.end()) {
                    // A copy the box gave up on (no answer in time) was
                    // carried out: the box's next try is a repeat.
                    auto t = std::find_if(c.tekrar.begin(), c.tekrar.end(), [&](const Tekrar& e) {
                        return e.kamera == e2e::kCikis && e.plaka == plaka && !e.ikinci;
                    });
                    if (t != c.tekrar.end()) {
                        t->ikinci = true;
                        c.cikisMs.push_back(double(simdi - t->ilk));
                        continue;
                    }
                    b = c.cikis.begin();  // a barrier without a plate
                }
                if (b == c.cikis.end()) {
                    ++c.cift;
                    continue;
                }
                c.cikisMs.push_back(double(simdi - b->gonderildi));
                // Now and then the camera reads the leaving car again.
                if (tekrarYuzde > 0 && int(rnd() % 100) < tekrarYuzde)
                    c.ikinci.emplace_back(simdi + 500, b->plaka);
                c.cikis.erase(b);
            } else {
                ++c.yanlisSerit;
            }
        }
    };
    // One try of a reading at workstation i; what is not taken now is
    // sent again in 200 ms.
    auto gonder = [&](int i, int kamera, const QString& plaka, bool ikinci = false, qint64 ilk = -1) {
        IstasyonSayaci& c = say[size_t(i)];
        const int d = e2e::kutuOkumasi(o.istasyonlar[size_t(i)].httpPort, kamera, plaka, QByteArray("\xFF\xD8\xFF\xD9", 4),
                                       durdurulmus(i) ? 1000 : 5000);
        const qint64 simdi = saat.elapsed();
        if (ilk < 0)
            ilk = simdi;
        if (d == 200 && ikinci) {
            ++c.ikinciOkuma;
        } else if (d == 200) {
            (kamera == e2e::kCikis ? c.cikis : c.giris).push_back({simdi, plaka, ilk});
            ++c.okunan;
            if (sunucuDondu >= 0 && c.ilkKabulSonra < 0)
                c.ilkKabulSonra = simdi;
            if (i == oldurulen && istasyonBasladi >= 0 && c.ilkKabulYeniden < 0)
                c.ilkKabulYeniden = simdi;
        } else if (d == 503 || d == 0) {
            ++(d == 503 ? c.sonra : c.yanitsiz);
            c.tekrar.push_back({simdi + 200, kamera, plaka, ikinci, ilk});
        } else {
            ++c.ret;
            std::fprintf(stderr, "workstation %d refused %s with %d\n", i, qPrintable(plaka), d);
        }
    };

    qint64 sonRapor = 0;
    while (saat.elapsed() < bitis + 120000) {
        const qint64 simdi = saat.elapsed();
        // The database server killed, and started again after a while.
        if (sunucuOldur > 0 && sunucuDurdu < 0 && simdi >= sunucuOldur) {
            if (!fb.oldur()) {
                std::fprintf(stderr, "the Firebird server could not be killed\n");
                return 2;
            }
            sunucuDurdu = saat.elapsed();
            std::printf("[%6.1f s] Firebird server killed\n", double(sunucuDurdu) / 1000);
            std::fflush(stdout);
        }
        if (sunucuDurdu >= 0 && sunucuDondu < 0 && simdi >= sunucuDurdu + sunucuAra) {
            if (!fb.baslat()) {
                std::fprintf(stderr, "the Firebird server did not start again\n");
                return 2;
            }
            sunucuDondu = saat.elapsed();
            std::printf("[%6.1f s] Firebird server accepts logins again (down %.1f s)\n", double(sunucuDondu) / 1000,
                        double(sunucuDondu - sunucuDurdu) / 1000);
            kartlar.sunucuDondu = sunucuDondu;
        }
        // The first workstation stopped for a while, once or again and again.
        if (sonrakiDurus > 0 && durduruldu < 0 && simdi >= sonrakiDurus && simdi < bitis) {
            ::kill(pid_t(o.istasyonlar[0].program->program.processId()), SIGSTOP);
            durduruldu = simdi;
            std::printf("[%6.1f s] workstation 0 stopped\n", double(simdi) / 1000);
            std::fflush(stdout);
        }
        if (durduruldu >= 0 && simdi >= durduruldu + durdurSure) {
            ::kill(pid_t(o.istasyonlar[0].program->program.processId()), SIGCONT);
            const qint64 devamEtti = saat.elapsed();
            duruslar.emplace_back(durduruldu, devamEtti - durduruldu);
            std::printf("[%6.1f s] workstation 0 runs again (stopped %.1f s)\n", double(devamEtti) / 1000,
                        double(devamEtti - durduruldu) / 1000);
            std::fflush(stdout);
            durduruldu = -1;
            sonrakiDurus = durdurAralik > 0 ? sonrakiDurus + durdurAralik : -1;
        }
        // The last workstation killed and started again at once.
        if (istasyonOldur > 0 && istasyonDurdu < 0 && simdi >= istasyonOldur) {
            e2e::CalisanProgram& p = *o.istasyonlar[size_t(oldurulen)].program;
            say[size_t(oldurulen)].bellekSon = e2e::bellekKb(p.program.processId());
            if (!p.sinyalle(SIGKILL, 30000) || !p.baslat()) {
                std::fprintf(stderr, "workstation %d could not be restarted\n", oldurulen);
                return 2;
            }
            istasyonDurdu = simdi;
            istasyonBasladi = saat.elapsed();
            std::printf("[%6.1f s] workstation %d killed (%lld kB) and started again\n", double(simdi) / 1000,
                        oldurulen, static_cast<long long>(say[size_t(oldurulen)].bellekSon));
        }
        if (simdi < bitis && double(simdi) >= sonrakiGiris) {
            const int i = sira % n;
            const QString plaka = QStringLiteral("34 S%1 %2").arg(i).arg(sira);
            ++sira;
            sonrakiGiris += aralik;
            gonder(i, e2e::kGiris1, plaka);
        }
        for (int i = 0; i < n; ++i) {
            bariyerleriAl(i);
            IstasyonSayaci& c = say[size_t(i)];
            for (auto it = c.cikacak.begin(); it != c.cikacak.end();) {
                if (it->first > saat.elapsed()) {
                    ++it;
                    continue;
                }
                const QString plaka = it->second;
                it = c.cikacak.erase(it);
                gonder(i, e2e::kCikis, plaka);
            }
            for (auto it = c.ikinci.begin(); it != c.ikinci.end();) {
                if (it->first > saat.elapsed()) {
                    ++it;
                    continue;
                }
                const QString plaka = it->second;
                it = c.ikinci.erase(it);
                gonder(i, e2e::kCikis, plaka, true);
            }
            // At most one try again per workstation and turn, oldest first.
            if (!c.tekrar.empty() && c.tekrar.front().zaman <= saat.elapsed()) {
                const Tekrar t = c.tekrar.front();
                c.tekrar.pop_front();
                gonder(i, t.kamera, t.plaka, t.ikinci, t.ilk);
            }
        }
        QCoreApplication::processEvents();
        if (simdi - sonRapor >= 60000) {
            sonRapor = simdi;
            long long bekleyen = 0, okunan = 0;
            for (const IstasyonSayaci& c : say) {
                bekleyen += qint64(c.giris.size() + c.cikis.size() + c.tekrar.size());
                okunan += c.okunan;
            }
            std::printf("[%6.1f s] %d cars, %lld readings answered 200, %lld waiting for a barrier or a resend, "
                        "memory kB:",
                        double(simdi) / 1000, sira, okunan, bekleyen);
            // Each workstation's resident memory as it goes: growth with the
            // work shows here, not only between the start and the end.
            for (int i = 0; i < n; ++i)
                std::printf(" %lld", static_cast<long long>(e2e::bellekKb(o.istasyonlar[size_t(i)].program->program.processId())));
            std::printf("\n");
            std::fflush(stdout);
        }
        if (simdi >= bitis) {
            bool hepsi = kartSayisi == 0 || kartlar.bitti();
            for (const IstasyonSayaci& c : say)
                hepsi = hepsi && c.giris.empty() && c.cikis.empty() && c.cikacak.empty() && c.tekrar.empty() &&
                        c.ikinci.empty();
            if (hepsi)
                break;
        }
    }
    // A moment for a barrier that should not come.
    testsupport::bekle([] { return false; }, 2000, 20);
    for (int i = 0; i < n; ++i) {
        bariyerleriAl(i);
        say[size_t(i)].bellekSon = e2e::bellekKb(o.istasyonlar[size_t(i)].program->program.processId());
    }
    kartlar.durdur();
    if (durduruldu >= 0)
        ::kill(pid_t(o.istasyonlar[0].program->program.processId()), SIGCONT);

    std::printf("\n%d workstations, %d s of readings, %d cars per second over all (entry and exit each), "
                "%d cars read\n",
                n, saniye, hiz, sira);
    if (sunucuDurdu >= 0)
        std::printf("Firebird server killed at %.1f s, accepting logins again at %.1f s (down %.1f s)\n",
                    double(sunucuDurdu) / 1000, double(sunucuDondu) / 1000, double(sunucuDondu - sunucuDurdu) / 1000);
    for (const auto& [bas, sure] : duruslar)
        std::printf("workstation 0 stopped at %.1f s for %.1f s\n", double(bas) / 1000, double(sure) / 1000);
    int kayip = 0, cift = 0, yanlis = 0;
    qint64 enUzunDurus = 0;
    std::vector<double> tumGiris, tumCikis;
    for (int i = 0; i < n; ++i) {
        const IstasyonSayaci& c = say[size_t(i)];
        std::printf("workstation %d: readings answered 200: %d, refused: %d, answered 503: %d, unanswered: %d "
                    "(both sent again)\n",
                    i, c.okunan, c.ret, c.sonra, c.yanitsiz);
        yazdir("entry", c.girisMs);
        yazdir("exit", c.cikisMs);
        const int k = int(c.giris.size() + c.cikis.size() + c.cikacak.size() + c.tekrar.size());
        std::printf("  lost %d, doubled %d, wrong lane %d, repeated exit readings %d, longest lane stop %.1f s, "
                    "memory %lld kB -> %lld kB\n",
                    k, c.cift, c.yanlisSerit, c.ikinciOkuma, double(c.enUzunDurus) / 1000,
                    static_cast<long long>(c.bellekBas), static_cast<long long>(c.bellekSon));
        enUzunDurus = std::max(enUzunDurus, c.enUzunDurus);
        tumGiris.insert(tumGiris.end(), c.girisMs.begin(), c.girisMs.end());
        tumCikis.insert(tumCikis.end(), c.cikisMs.begin(), c.cikisMs.end());
        if (sunucuDondu >= 0)
            std::printf("  first reading taken %.1f s after the server was back\n",
                        c.ilkKabulSonra < 0 ? -1.0 : double(c.ilkKabulSonra - sunucuDondu) / 1000);
        if (i == oldurulen && istasyonBasladi >= 0)
            std::printf("  killed at %.1f s, first reading taken %.1f s after its restart\n",
                        double(istasyonDurdu) / 1000,
                        c.ilkKabulYeniden < 0 ? -1.0 : double(c.ilkKabulYeniden - istasyonBasladi) / 1000);
        if (k > 0) {
            // Where the lane stands: the exit on its screen, the readings
            // still journalled, the first lost reading's movement, the box's
            // last commands.
            const e2e::CalisanProgram& p = *o.istasyonlar[size_t(i)].program;
            ini::IniFile ayar(p.file(QStringLiteral("Data/Ini/vandrelayar.Ini")));
            const QString ekranda = ayar.readString(QStringLiteral("MvStored"), QStringLiteral("PTSCIKISSONPLAKA"));
            int gunluk = 0;
            QDirIterator it(p.path(), {QStringLiteral("*.pts")}, QDir::Files, QDirIterator::Subdirectories);
            for (; it.hasNext(); it.next())
                ++gunluk;
            const QString ilk = !c.cikis.empty() ? c.cikis.front().plaka
                                : !c.giris.empty() ? c.giris.front().plaka
                                : !c.tekrar.empty() ? c.tekrar.front().plaka : c.cikacak.front().second;
            QString satir;
            for (const auto& r : o.satirlar(QStringLiteral("SELECT ARACDURUM, PTS_DURUM, ACIKLA FROM HAREKET WHERE PLAKA=:P"),
                                            {{QStringLiteral("P"), ilk}}))
                satir += r.at("ARACDURUM").toString() + '/' + r.at("PTS_DURUM").toString() + '/' +
                         r.at("ACIKLA").toString() + ' ';
            std::printf("  exit on screen \"%s\", journalled readings %d, first lost %s: %s\n  box: %s\n",
                        qPrintable(ekranda), gunluk, qPrintable(ilk), qPrintable(satir),
                        qPrintable(o.istasyonlar[size_t(i)].komutlar.mid(std::max<qsizetype>(0, o.istasyonlar[size_t(i)].komutlar.size() - 6)).join(" / ")));
        }
        kayip += k;
        cift += c.cift;
        yanlis += c.yanlisSerit;
    }
    // The database agrees: every car once, out again.
    const auto h = o.satirlar(QStringLiteral("SELECT ARACDURUM, COUNT(*) N FROM HAREKET WHERE PLAKA LIKE '34 S%' "
                                             "GROUP BY ARACDURUM"));
    for (const auto& r : h)
        std::printf("movements %s: %d\n", qPrintable(r.at("ARACDURUM").toString()), r.at("N").toInt());
    // Copies of a reading the box sent again are set aside as pending rows
    // with their reason (PTS_DURUM 4): counted apart, never as movements.
    const auto kenar = o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE PLAKA LIKE '34 S%' AND "
                                                 "ARACDURUM='B' AND PTS_DURUM=4"));
    std::printf("repeated entry readings set aside: %d\n", kenar.empty() ? 0 : kenar.front().at("N").toInt());
    const auto iki = o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM (SELECT PLAKA FROM HAREKET WHERE PLAKA LIKE "
                                               "'34 S%' AND NOT (ARACDURUM='B' AND PTS_DURUM=4) GROUP BY PLAKA "
                                               "HAVING COUNT(*) > 1)"));
    const int ikiKez = iki.empty() ? 0 : iki.front().at("N").toInt();
    std::printf("plates with more than one movement: %d\n", ikiKez);
    std::printf("all workstations, reading to barrier:\n");
    yazdir("entry", tumGiris);
    yazdir("exit", tumCikis);
    std::printf("total: lost %d, doubled %d, wrong lane %d, longest lane stop %.1f s\n", kayip, cift, yanlis,
                double(enUzunDurus) / 1000);
    if (kartSayisi == 0)
        return kayip == 0 && cift == 0 && yanlis == 0 && ikiKez == 0 ? 0 : 1;

    // The card lanes.
    const int kartIstasyonu = n;
    std::printf("\ncards: one every %d ms at the entry reader, %d presented, presented again after %d s with no "
                "barrier\n",
                kartAralik, kartlar.sunulan, kartYeniden / 1000);
    int kartKayip = 0;
    for (int r = 0; r < 2; ++r) {
        const KartSeritleri::Serit& c = kartlar.serit[r];
        const int k = (c.simdiki >= 0 ? 1 : 0) + int(c.sira.size());
        kartKayip += k;
        std::printf("%s card lane: presented %d, presented again %d, acknowledged by the agent %d, barriers %d, "
                    "agent connections %d\n",
                    r == 0 ? "entry" : "exit", c.sunum, c.yeniden, c.onay, c.gecti, c.baglanti_sayisi);
        yazdir("card", c.sonMs);
        yazdir("first", c.ilkMs);
        std::printf("  lost %d, longest lane stop %.1f s\n", k, double(c.enUzunDurus) / 1000);
    }
    std::printf("cards: lost %d, doubled %d, wrong lane %d\n", kartKayip, kartlar.cift, kartlar.yanlisSerit);
    if (sunucuDondu >= 0)
        std::printf("  first card barrier %.1f s after the server was back\n",
                    kartlar.ilkSonra < 0 ? -1.0 : double(kartlar.ilkSonra) / 1000);
    std::printf("  card workstation memory %lld kB, agents %lld kB and %lld kB\n",
                static_cast<long long>(e2e::bellekKb(o.istasyonlar[size_t(kartIstasyonu)].program->program.processId())),
                static_cast<long long>(e2e::bellekKb(kartovel[0].processId())),
                static_cast<long long>(e2e::bellekKb(kartovel[1].processId())));
    for (const auto& r : o.satirlar(QStringLiteral("SELECT ARACDURUM, COUNT(*) N FROM HAREKET WHERE PLAKA LIKE '34 KR %' "
                                                   "GROUP BY ARACDURUM")))
        std::printf("subscriber movements %s: %d\n", qPrintable(r.at("ARACDURUM").toString()), r.at("N").toInt());
    const auto kartIki = o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM (SELECT PLAKA FROM HAREKET WHERE PLAKA LIKE "
                                                   "'34 KR %' GROUP BY PLAKA HAVING COUNT(*) > 1)"));
    const int kartIkiKez = kartIki.empty() ? 0 : kartIki.front().at("N").toInt();
    std::printf("subscriber plates with more than one movement: %d\n", kartIkiKez);
    for (QProcess& p : kartovel) {
        p.kill();
        p.waitForFinished(10000);
    }
    return kayip == 0 && cift == 0 && yanlis == 0 && ikiKez == 0 && kartKayip == 0 && kartlar.cift == 0 &&
                   kartlar.yanlisSerit == 0 && kartIkiKez == 0
               ? 0
               : 1;
}
