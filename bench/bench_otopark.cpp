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
//   VANDREL_BENCH_SUNUCU_CIKISTA 1: instead, the server is killed 1 s after
//                                the first exit whose row is held
//                                (VANDREL_BENCH_KILIT) was answered "200",
//                                while the workstation waits for the row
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
// workstation, the same at least for the last car in line (a reading set
// aside never gets its barrier but holds nobody up when the cars behind it
// go on), and the faults of the run that overlap each; a
// workstation that ends by itself, when, and how.
//
// The lane as a site sees it:
//   VANDREL_BENCH_EKRAN          first X display number (0: none, every
//                                workstation offscreen); workstation i runs
//                                on an Xvfb of its own on display N+i (the
//                                card workstation after the others), and
//                                every display is looked at for windows in
//                                the modal state (a box waiting for a click)
//   VANDREL_BENCH_MODAL_ARALIK   ms between two looks at every display (1000)
//   VANDREL_BENCH_RESIMLER       a folder for screenshots: of a display when a
//                                modal window is first seen on it, of a
//                                workstation brought back with an exit on
//                                screen, and of every display at the end;
//                                and at the end each workstation's err.txt,
//                                timelog and set-aside records
//                                (istasyon-N/)
//   VANDREL_BENCH_OKUNAMADI      percent of entries whose plate the camera
//                                does not read ("OKUNAMADI"); the car leaves
//                                a few seconds later read with its plate: an
//                                exit without an entry record, shown to the
//                                operator (nobody here answers it: it must
//                                stay on screen or among the readings set
//                                aside, open no barrier and hold no car
//                                behind it)
//   VANDREL_BENCH_DONUS          percent of cars that, having left, come back
//                                20-100 s later through an entry lane that
//                                does not read them and leave again a few
//                                seconds after: the second exit must be shown
//                                (on screen or set aside for a reason other
//                                than a repeat), never charged, never taken
//                                for a repeat
//   VANDREL_BENCH_YENIDEN_GONDER percent of read entries the box sends again a
//                                second later (it missed the "200"): no
//                                second barrier, no second movement
//   VANDREL_BENCH_KILIT          second of the run at which another
//                                attachment holds the pending row of the
//                                next car read at workstation 1 (at its
//                                automatic confirmation) and the row of the
//                                next car to leave at workstation 2 (at its
//                                exit), as an isql session (0: never)
//   VANDREL_BENCH_KILIT_SURE     seconds each row is held (15)
//   VANDREL_BENCH_KILIT_ARALIK   seconds from one such hold to the next (0:
//                                once); none begins after the readings end
//   VANDREL_BENCH_PLAKA_KONTROL  1: the typed-plate format check on, and the
//                                subscribers of the cards stored as a camera
//                                reads their plates (no blanks, outside the
//                                standard plate forms): card exits must ask
//                                nothing
//   VANDREL_BENCH_KAYITSIZ_OLDUR second of the run at which the exit of a car
//                                with no entry record is read at workstation
//                                n-2 (its other exits held back meanwhile);
//                                once it is on screen the workstation is
//                                killed and started again: it must come back
//                                on screen (0: never)
//
// What the lanes must tell apart (each off unless set):
//   VANDREL_BENCH_CIKIS_KOPYA    percent of exits after which an unread car
//                                comes in at the same workstation 8-15 s
//                                later, and 5 s after that the box sends the
//                                exit again with the same picture (it missed
//                                the "200"): no barrier, no movement
//   VANDREL_BENCH_YANLIS_DONUS   percent of exits after which the car comes
//                                back 15-20 s later, its plate misread at the
//                                entry (let in under that plate), and leaves
//                                again, read right: the second exit must be
//                                shown, never taken for a repeat
//   VANDREL_BENCH_DONUS_KISA     percent of exits after which the car comes
//                                back through an unread entry 14 s later and
//                                leaves again: shown, never a repeat
//   VANDREL_BENCH_CIFT_OKUMA     percent of unread entries the camera reads a
//                                second time 0.3-3 s later in another frame:
//                                one car, the second reading set aside
//                                (after the first got through; none when a
//                                car behind it was read at the lane first)
//   VANDREL_BENCH_CIFT_HEMEN     1: that second reading comes 0.3-3 s after
//                                the car's first reading was first offered,
//                                whatever the box was told (a camera reads
//                                while the database is away too), not after
//                                the first reading got through
//   VANDREL_BENCH_KOPYA_YENIDEN  1: with VANDREL_BENCH_ISTASYON_OLDUR, the
//                                entries of the killed workstation in the
//                                15 s before the kill are unread, and the box
//                                sends the ones answered "200" in the 30 s
//                                before the kill again (the same pictures)
//                                once the workstation is back: no barrier,
//                                no car
//   VANDREL_BENCH_SON_BAKIS      seconds the workstations stay up after the
//                                readings end, before the look at the end,
//                                for a person to look at their screens (0)
// Unread readings at one entry lane are at least 6 s apart (first tries),
// and an unread car comes at least 5 s after the barrier of the unread car
// before it (a car cannot pass a closed barrier): two closer together are
// one car to the lane (a camera's double read).
// A row held 15 s (VANDREL_BENCH_KILIT) is let through once it frees: its
// car gets its barrier within seconds of the release, and is reported so.
//
// At the end, every reading answered "200" is looked for: a movement of its
// car, or a record among the workstation's readings set aside
// (TEMP/PtsKenarda/), or the exit still on its screen; one that is none of
// these is reported as lost unseen. Also: movements with an empty plate,
// barriers beyond the movements (a barrier with no car), and every modal
// window seen (workstation, title, when, how long).
#include "bench/BenchOrtam.h"
#include "bench/OtoparkSoak.h"
#include "tests/e2e/Otopark.h"
#include "tests/support/OzelFirebird.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <random>
#include <set>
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

// What a reading is, for what must come of it.
enum OkumaTuru {
    kGiris,            // an entry, its plate read
    kGirisOkunamadi,   // an entry whose plate was not read
    kGirisDonus,       // a car come back, its plate not read
    kGirisYeniden,     // the box sending an entry again: no barrier
    kGirisYanlis,      // a car come back, its plate misread: a car let in
    kGirisCift,        // the camera reading an unread car again (another
                       // frame): the same car, no barrier
    kCikis,            // an exit of a car inside
    kCikisKayitsiz,    // the exit of a car let in unread: shown, no barrier
    kCikisDonus,       // the second exit of a car come back: shown, no barrier
    kCikisYok,         // the exit of a car never let in: shown, no barrier
    kCikisIkinci,      // the camera reading a leaving car again: no barrier
    kCikisKopya,       // the box sending an exit again (the same picture)
                       // after an unread entry: no barrier
};
bool ikinciMi(int tur) {
    return tur == kGirisYeniden || tur == kGirisCift || tur == kCikisIkinci || tur == kCikisKopya;
}
bool gosterilirMi(int tur) { return tur == kCikisKayitsiz || tur == kCikisDonus || tur == kCikisYok; }
bool okunamadiMi(int tur) { return tur == kGirisOkunamadi || tur == kGirisDonus; }
const char* turAdi(int tur) {
    static const char* ad[] = {"entry", "unread entry", "unread entry of a car come back", "entry sent again",
                               "misread entry of a car come back", "unread entry read again",
                               "exit", "exit of a car let in unread", "second exit of a car come back",
                               "exit with no entry record", "exit read again", "exit sent again"};
    return ad[tur];
}
QString yanlisOku(const QString& plaka);
// The plate of the row a car let in by a reading of this kind has.
QString satirPlakasi(int tur, const QString& plaka) {
    return tur == kGirisYanlis ? yanlisOku(plaka) : okunamadiMi(tur) ? QStringLiteral("OKUNAMADI") : plaka;
}
// The plate of a car come back as the camera misreads it: the
// workstation's digit read as a letter, so that no other car has it.
QString yanlisOku(const QString& plaka) {
    static const char harf[] = "OIZEASGTBP";
    QString p = plaka;
    if (p.size() > 4 && p.at(4).isDigit())
        p[4] = QLatin1Char(harf[p.at(4).digitValue()]);
    return p;
}

struct Bekleyen {
    qint64 gonderildi;  // ms of the bench clock at the "200"
    QString plaka;      // the car's plate (also when the camera did not read it)
    qint64 ilk = 0;     // when it was first sent
    int tur = kGiris;
    quint64 resim = 0;  // the number of its picture
};

struct Tekrar {
    qint64 zaman;  // when to send it (again)
    int kamera;
    QString plaka;         // the car's plate
    int tur = kGiris;
    qint64 ilk = 0;        // when it was first sent
    bool bos = false;      // the camera did not read the plate
    quint64 resim = 0;     // the number of its picture (0: none yet); a
                           // copy the box sends again carries its reading's
    QString yanlis = {};   // the plate as the camera misread it (empty: read right)
    // An unread entry after which the box sends this exit again (the same
    // picture) a few seconds after the entry's "200".
    QString kopyaPlaka = {};
    quint64 kopyaResim = 0;
    bool ikinci() const { return ikinciMi(tur); }
    // What the box posts: nothing for a plate not read.
    QString okunan() const { return bos ? QString() : !yanlis.isEmpty() ? yanlis : plaka; }
};

// A reading answered "200", for the look at the end.
// A frame of the camera as the box posts it: a small picture that decodes
// (the lists show it), with a comment of about a kilobyte with its number
// right after its start, so that no two are alike.
QByteArray kareResmi(quint64 No) {
    static const QByteArray taban = [] {
        QImage resim(64, 48, QImage::Format_RGB32);
        resim.fill(Qt::darkGray);
        QByteArray b;
        QBuffer tampon(&b);
        tampon.open(QIODevice::WriteOnly);
        resim.save(&tampon, "JPG");
        return b;
    }();
    const QByteArray yorum = QByteArray("kare ").append(QByteArray::number(No)).leftJustified(1100, '.');
    QByteArray r("\xFF\xD8\xFF\xFE", 4);
    const int uzunluk = int(yorum.size()) + 2;
    r.append(char(uzunluk >> 8)).append(char(uzunluk & 0xFF)).append(yorum);
    // The picture itself after its own start marker.
    r.append(taban.mid(2));
    return r;
}

struct Okuma {
    int istasyon, tur;
    QString plaka;
    qint64 zaman;
    QTime duvar;  // the wall clock at the "200"
    bool bos = false;  // posted with no plate
};

// A fault of the run, for the lane stops it may explain.
struct Ariza {
    QString ad;
    int istasyon;  // -1: every workstation
    qint64 bas, son;
};

struct IstasyonSayaci {
    std::deque<Bekleyen> giris, cikis;  // answered, barrier not yet seen
    std::deque<Bekleyen> gosterilen;    // answered, for the operator: no barrier
    std::vector<double> girisMs, cikisMs;
    std::vector<Tekrar> cikacak;        // readings to come: exits, returns, repeats
    std::deque<Tekrar> tekrar;          // refused for now: sent again
    int okunan = 0, cift = 0, yanlisSerit = 0, sonra = 0, yanitsiz = 0, ret = 0;
    int kenardaGiris = 0;            // entries set aside at their confirmation (held row): no barrier
    int ikinciOkuma = 0;             // repeated readings answered 200
    int girisBariyeri = 0, cikisBariyeri = 0;
    qint64 sonBariyer = 0;           // ms of the last barrier
    qint64 enUzunDurus = 0;          // longest lane stop, ms
    qint64 durusBas = 0;             // when it began
    qint64 enUzunArka = 0, arkaBas = 0;  // the same for the last car in line (at least)
    int goruldu = 0;                 // box commands already looked at
    qint64 ilkKabulSonra = -1;       // first "200" after the server came back
    qint64 ilkKabulYeniden = -1;     // first "200" after this workstation's restart
    qint64 bellekBas = 0, bellekSon = 0;
    bool cikisTut = false;           // its exits held back (an exit kept on screen)
    // First try of the last unread car at its entry lane, or its barrier
    // when it had to wait for it (the car before drives on only then).
    qint64 sonOkunamadi = -100000;
    qint64 sonGirisDenemesi = -100000;  // first try of the last car at the entry lane
    // Cars let in and not let out: their own plate -> the plate of their
    // row (misread, or OKUNAMADI).
    std::map<QString, QString> icerde;
    std::vector<Bekleyen> okunamayanlar;  // unread cars answered "200", for the box's copies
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
    // Stored as a camera reads it (no blanks) when the plate check is on.
    static inline bool bosluksuz = false;
    static QString plaka(int k) {
        return (bosluksuz ? QStringLiteral("34KR%1") : QStringLiteral("34 KR %1")).arg(1000 + k);
    }
    static QString plakaDeseni() { return bosluksuz ? QStringLiteral("34KR%") : QStringLiteral("34 KR %"); }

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
    qint64 sunucuOldur = qint64(bench::ortamSayisi("VANDREL_BENCH_SUNUCU_OLDUR", 0)) * 1000;
    const bool cikistaOldur = bench::ortamSayisi("VANDREL_BENCH_SUNUCU_CIKISTA", 0) != 0;
    const qint64 sunucuAra = qint64(bench::ortamSayisi("VANDREL_BENCH_SUNUCU_ARA", 5)) * 1000;
    const qint64 istasyonOldur = qint64(bench::ortamSayisi("VANDREL_BENCH_ISTASYON_OLDUR", 0)) * 1000;
    const int tekrarYuzde = bench::ortamSayisi("VANDREL_BENCH_TEKRAR", 0);
    const qint64 durdur = qint64(bench::ortamSayisi("VANDREL_BENCH_DURDUR", 0)) * 1000;
    const qint64 durdurSure = qint64(bench::ortamSayisi("VANDREL_BENCH_DURDUR_SURE", 20)) * 1000;
    const qint64 durdurAralik = qint64(bench::ortamSayisi("VANDREL_BENCH_DURDUR_ARALIK", 0)) * 1000;
    const int kartAralik = bench::ortamSayisi("VANDREL_BENCH_KART_ARALIK", 0);
    const int kartYeniden = bench::ortamSayisi("VANDREL_BENCH_KART_YENIDEN", 5) * 1000;
    const int kartSayisi = kartAralik > 0 ? int(qint64(saniye) * 1000 / kartAralik) + 1 : 0;
    const int ekranNo = bench::ortamSayisi("VANDREL_BENCH_EKRAN", 0);
    const int modalAralik = bench::ortamSayisi("VANDREL_BENCH_MODAL_ARALIK", 1000);
    const QString resimler = qEnvironmentVariable("VANDREL_BENCH_RESIMLER");
    const int okunamadiYuzde = bench::ortamSayisi("VANDREL_BENCH_OKUNAMADI", 0);
    const int donusYuzde = bench::ortamSayisi("VANDREL_BENCH_DONUS", 0);
    const int yenidenYuzde = bench::ortamSayisi("VANDREL_BENCH_YENIDEN_GONDER", 0);
    const qint64 kilit = qint64(bench::ortamSayisi("VANDREL_BENCH_KILIT", 0)) * 1000;
    const int kilitSure = bench::ortamSayisi("VANDREL_BENCH_KILIT_SURE", 15) * 1000;
    const qint64 kilitAralik = qint64(bench::ortamSayisi("VANDREL_BENCH_KILIT_ARALIK", 0)) * 1000;
    const bool plakaKontrol = bench::ortamSayisi("VANDREL_BENCH_PLAKA_KONTROL", 0) != 0;
    const qint64 kayitsizOldur = qint64(bench::ortamSayisi("VANDREL_BENCH_KAYITSIZ_OLDUR", 0)) * 1000;
    const int cikisKopyaYuzde = bench::ortamSayisi("VANDREL_BENCH_CIKIS_KOPYA", 0);
    const int yanlisDonusYuzde = bench::ortamSayisi("VANDREL_BENCH_YANLIS_DONUS", 0);
    const int donusKisaYuzde = bench::ortamSayisi("VANDREL_BENCH_DONUS_KISA", 0);
    const int ciftOkumaYuzde = bench::ortamSayisi("VANDREL_BENCH_CIFT_OKUMA", 0);
    const bool ciftHemen = bench::ortamSayisi("VANDREL_BENCH_CIFT_HEMEN", 0) != 0;
    const bool kopyaYeniden = bench::ortamSayisi("VANDREL_BENCH_KOPYA_YENIDEN", 0) != 0;
    const int sonBakis = bench::ortamSayisi("VANDREL_BENCH_SON_BAKIS", 0);
    KartSeritleri::bosluksuz = plakaKontrol;
    if (!resimler.isEmpty())
        QDir().mkpath(resimler);
    // Every workstation on a display of its own.
    const int ekranSayisi = ekranNo > 0 ? n + (kartSayisi > 0 ? 1 : 0) : 0;
    std::vector<std::unique_ptr<soak::Ekran>> ekranlar;
    std::vector<QString> ekranAdlari;
    for (int i = 0; i < ekranSayisi; ++i) {
        ekranlar.push_back(std::make_unique<soak::Ekran>());
        QString hata;
        if (!ekranlar.back()->baslat(ekranNo + i, hata)) {
            std::fprintf(stderr, "%s\n", qPrintable(hata));
            return 2;
        }
        ekranAdlari.push_back(ekranlar.back()->ad());
    }
    auto ortam = [&](int i) {
        QMap<QString, QString> m;
        if (i < ekranSayisi) {
            m.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            m.insert(QStringLiteral("DISPLAY"), ekranAdlari[size_t(i)]);
        }
        return m;
    };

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
    // The typed-plate format check, read by the workstations at their login.
    if (plakaKontrol)
        o.calistir(QStringLiteral("UPDATE AYAR SET PLAKAKONTROL='1'"));
    for (int i = 0; i < n; ++i)
        if (!o.istemciEkle(true, {}, ortam(i))) {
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
                                  {"PTSKUTUPORT", QString::number(kartlar.kutuPortu)}},
                           ortam(n))) {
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
    std::vector<bool> bitti(o.istasyonlar.size(), false);  // ended by itself
    std::vector<Okuma> okumalar;      // every reading answered "200"
    std::vector<Ariza> arizalar;      // the faults of the run
    qint64 sonBariyerHerhangi = 0;    // the last barrier at any workstation
    // Rows held by another attachment.
    std::vector<std::unique_ptr<soak::SatirTutucu>> tutucular;
    std::vector<std::pair<int, QString>> tutulanlar;  // workstation, what was held
    std::set<int> kilitliSira;        // entries whose pending row is held: read
    std::set<QString> tutulanGirisler;  // their plates
    std::map<QString, size_t> tutulanGirisTutucu;  // plate -> its holder in tutucular
    std::set<QString> tutulanCikislar;  // plates whose row was held at the exit
    std::map<QString, qint64> tutulanBariyer;  // plate of a held row -> its barrier
    int eklenenArac = 0;              // cars come in beside the steady flow
    int kopyaSayisi = 0;              // unread copies sent again after a restart
    qint64 sonrakiKilit = kilit > 0 ? kilit : -1;
    // The exit with no entry record kept on screen across a restart.
    const int kayitsizIstasyon = std::max(0, n - 2);
    int kayitsizAdim = kayitsizOldur > 0 ? 0 : -1;
    qint64 kayitsizZaman = 0, kayitsizDinledi = -1, kayitsizBas = 0;
    QString kayitsizPlaka, kayitsizSonuc = QStringLiteral("not tried");
    std::unique_ptr<soak::ModalIzleyici> izleyici;
    if (ekranSayisi > 0) {
        izleyici = std::make_unique<soak::ModalIzleyici>(ekranAdlari, &saat, modalAralik, resimler);
        izleyici->baslat();
    }
    if (kartSayisi > 0)
        kartlar.baslat(&saat, bitis, kartAralik, kartYeniden, kartSayisi);
    auto ekrandakiCikis = [&](int i) {
        ini::IniFile ayar(o.istasyonlar[size_t(i)].program->file(QStringLiteral("Data/Ini/vandrelayar.Ini")));
        return ayar.readString(QStringLiteral("MvStored"), QStringLiteral("PTSCIKISSONPLAKA"));
    };

    // Takes the barrier commands of workstation i and pairs them with the
    // readings in the order they were answered.
    std::vector<int> kutuSoketleri;
    for (int i = 0; i < n; ++i)
        kutuSoketleri.push_back(int(o.istasyonlar[size_t(i)].kutu->socketDescriptor()));
    soak::KutuDinleyici kutular(kutuSoketleri, &saat);
    auto bariyerleriAl = [&](int i) {
        e2e::Istasyon& s = o.istasyonlar[size_t(i)];
        IstasyonSayaci& c = say[size_t(i)];
        for (const auto& [geldi, k] : kutular.al(i)) {
            s.komutlar << k;
            if (!k.startsWith(QLatin1String("BARIYER|")))
                continue;
            const int id = k.section(QLatin1Char('|'), 2, 2).toInt();
            const qint64 simdi = geldi;
            sonBariyerHerhangi = simdi;
            // How long the oldest reading waiting here had no barrier.
            // Counted from its first try: a reading the box could not get
            // taken waits too.
            // Also how long at least the last car in line did: a reading
            // set aside (it will have no barrier) stays the oldest waiting
            // here, but holds up nothing when the cars behind it go on.
            qint64 bekleyenBas = -1, arkadakiBas = -1;
            auto bekliyor = [&](qint64 ilk) {
                if (ilk > simdi)
                    return;
                if (bekleyenBas < 0 || ilk < bekleyenBas)
                    bekleyenBas = ilk;
                if (ilk > arkadakiBas)
                    arkadakiBas = ilk;
            };
            for (const auto* d : {&c.giris, &c.cikis})
                for (const Bekleyen& e : *d)
                    bekliyor(e.ilk);
            for (const Tekrar& e : c.tekrar)
                if (!e.ikinci() && !gosterilirMi(e.tur))
                    bekliyor(e.ilk);
            if (bekleyenBas >= 0 && simdi - std::max(bekleyenBas, c.sonBariyer) > c.enUzunDurus) {
                c.enUzunDurus = simdi - std::max(bekleyenBas, c.sonBariyer);
                c.durusBas = std::max(bekleyenBas, c.sonBariyer);
            }
            if (arkadakiBas >= 0 && simdi - std::max(arkadakiBas, c.sonBariyer) > c.enUzunArka) {
                c.enUzunArka = simdi - std::max(arkadakiBas, c.sonBariyer);
                c.arkaBas = std::max(arkadakiBas, c.sonBariyer);
            }
            c.sonBariyer = simdi;
            if (id == e2e::kGiris1) {
                ++c.girisBariyeri;
                // An entry whose row another attachment holds waits aside
                // while the row is held (the cars behind it go on) and is
                // let in once it frees. One set aside after its row was let
                // go never gets its barrier: it leaves the line (a fault,
                // counted), or this barrier (the next car's) would be paired
                // with it and an exit sent for a car that never went in.
                // A hold ends with its attachment: also when the database
                // server is killed under it (its thread only notices at its
                // commit).
                auto tutuluyor = [&](const Bekleyen& e) {
                    const auto t = tutulanGirisTutucu.find(e.plaka);
                    if (t == tutulanGirisTutucu.end())
                        return false;
                    const soak::SatirTutucu& h = *tutucular[t->second];
                    return !h.bitti() && !(sunucuDurdu >= 0 && h.tuttu() >= 0 && sunucuDurdu >= h.tuttu());
                };
                for (auto e = c.giris.begin(); e != c.giris.end();) {
                    if (!tutulanGirisler.count(e->plaka) || tutuluyor(*e)) {
                        ++e;
                        continue;
                    }
                    const QString plaka = e->plaka;
                    const auto kenar = soak::kenarKayitlari(s.program->path());
                    // A copy's record (the box sent the entry again) says
                    // nothing of the car.
                    if (std::none_of(kenar.begin(), kenar.end(), [&](const soak::KenarKaydi& k) {
                            return k.plaka == plaka && k.serit != 0 && !soak::tekrarSayildi(k);
                        })) {
                        ++e;
                        continue;
                    }
                    e = c.giris.erase(e);
                    ++c.kenardaGiris;
                }
                auto ilkSiradaki = std::find_if(c.giris.begin(), c.giris.end(),
                                                [&](const Bekleyen& e) { return !tutuluyor(e); });
                auto cikisTuru = [](int tur) {
                    return tur == kGirisDonus || tur == kGirisYanlis ? kCikisDonus
                           : tur == kGirisOkunamadi                  ? kCikisKayitsiz
                                                                     : kCikis;
                };
                if (ilkSiradaki == c.giris.end()) {
                    // A copy the box gave up on (no answer in time) was
                    // carried out: the box's next try is a repeat.
                    auto t = std::find_if(c.tekrar.begin(), c.tekrar.end(), [&](const Tekrar& e) {
                        return e.kamera == e2e::kGiris1 &&
                               (e.tur == kGiris || e.tur == kGirisOkunamadi || e.tur == kGirisDonus || e.tur == kGirisYanlis);
                    });
                    if (t != c.tekrar.end()) {
                        c.girisMs.push_back(double(simdi - t->ilk));
                        c.cikacak.push_back({simdi + 2000 + qint64(rnd() % 6000), e2e::kCikis, t->plaka, cikisTuru(t->tur)});
                        c.icerde[t->plaka] = satirPlakasi(t->tur, t->plaka);
                        t->tur = kGirisYeniden;
                        continue;
                    }
                    ++c.cift;
                    continue;
                }
                const Bekleyen b = *ilkSiradaki;
                c.giris.erase(ilkSiradaki);
                c.girisMs.push_back(double(simdi - b.gonderildi));
                // An unread car that waited for its barrier holds the next
                // one back until it has driven on.
                if (okunamadiMi(b.tur))
                    c.sonOkunamadi = std::max(c.sonOkunamadi, simdi - 1000);
                // Its first barrier (a car come back is let in again later).
                if (tutulanGirisTutucu.count(b.plaka))
                    tutulanBariyer.emplace(b.plaka, simdi);
                c.icerde[b.plaka] = satirPlakasi(b.tur, b.plaka);
                c.cikacak.push_back({simdi + 2000 + qint64(rnd() % 6000), e2e::kCikis, b.plaka, cikisTuru(b.tur)});
            } else if (id == e2e::kCikis) {
                ++c.cikisBariyeri;
                // The exit's barrier names the plate read: paired by it.
                const QString plaka = k.section(QLatin1Char('|'), 1, 1);
                auto b = std::find_if(c.cikis.begin(), c.cikis.end(), [&](const Bekleyen& e) { return e.plaka == plaka; });
                if (b == c.cikis.end()) {
                    // A copy the box gave up on (no answer in time) was
                    // carried out: the box's next try is a repeat.
                    auto t = std::find_if(c.tekrar.begin(), c.tekrar.end(), [&](const Tekrar& e) {
                        return e.kamera == e2e::kCikis && e.plaka == plaka && e.tur == kCikis;
                    });
                    if (t != c.tekrar.end()) {
                        t->tur = kCikisIkinci;
                        c.cikisMs.push_back(double(simdi - t->ilk));
                        c.icerde.erase(plaka);
                        continue;
                    }
                    b = c.cikis.begin();  // a barrier without a plate
                }
                if (b == c.cikis.end()) {
                    ++c.cift;
                    continue;
                }
                c.cikisMs.push_back(double(simdi - b->gonderildi));
                if (tutulanCikislar.count(b->plaka))
                    tutulanBariyer.emplace(b->plaka, simdi);
                c.icerde.erase(b->plaka);
                // Now and then the camera reads the leaving car again.
                if (tekrarYuzde > 0 && int(rnd() % 100) < tekrarYuzde)
                    c.cikacak.push_back({simdi + 500, e2e::kCikis, b->plaka, kCikisIkinci});
                // Now and then the car comes back, unread (20-100 s later, or
                // 14 s) or misread, and leaves again.
                if (simdi < bitis) {
                    const int r = int(rnd() % 100);
                    if (r < donusYuzde)
                        c.cikacak.push_back({simdi + 20000 + qint64(rnd() % 80000), e2e::kGiris1, b->plaka, kGirisDonus, 0, true});
                    else if (r < donusYuzde + donusKisaYuzde)
                        c.cikacak.push_back({simdi + 14000, e2e::kGiris1, b->plaka, kGirisDonus, 0, true});
                    else if (r < donusYuzde + donusKisaYuzde + yanlisDonusYuzde)
                        c.cikacak.push_back({simdi + 15000 + qint64(rnd() % 5000), e2e::kGiris1, b->plaka, kGirisYanlis, 0,
                                             false, 0, yanlisOku(b->plaka)});
                }
                // Now and then an unread car comes in after it, and the box
                // sends this exit again a few seconds later.
                if (cikisKopyaYuzde > 0 && simdi < bitis && b->tur == kCikis && b->resim != 0 &&
                    int(rnd() % 100) < cikisKopyaYuzde) {
                    Tekrar g{simdi + 8000 + qint64(rnd() % 7000), e2e::kGiris1,
                             QStringLiteral("34 S%1 %2").arg(i).arg(900000 + ++eklenenArac), kGirisOkunamadi, 0, true};
                    g.kopyaPlaka = b->plaka;
                    g.kopyaResim = b->resim;
                    c.cikacak.push_back(g);
                }
                c.cikis.erase(b);
            } else {
                ++c.yanlisSerit;
            }
        }
    };
    quint64 resimNo = 0;
    // One try of a reading at workstation i; what is not taken now is
    // sent again in 200 ms.
    auto gonder = [&](int i, Tekrar t) {
        IstasyonSayaci& c = say[size_t(i)];
        // A workstation that ended by itself is not tried as fast as the
        // refusals come.
        if (bitti[size_t(i)]) {
            t.zaman = saat.elapsed() + 1000;
            c.tekrar.push_back(t);
            return;
        }
        // Every reading has a picture of its own, as a camera's frames are
        // never alike; what is sent again has the same one.
        if (t.resim == 0)
            t.resim = ++resimNo;
        const int d = e2e::kutuOkumasi(o.istasyonlar[size_t(i)].httpPort, t.kamera, t.okunan(), kareResmi(t.resim),
                                       durdurulmus(i) ? 1000 : 5000);
        const qint64 simdi = saat.elapsed();
        const bool ilkDeneme = t.ilk <= 0;
        if (t.ilk <= 0)
            t.ilk = simdi;
        if (ilkDeneme && t.kamera == e2e::kGiris1)
            c.sonGirisDenemesi = simdi;
        // The camera reads the unread car again in another frame, while
        // the box still offers the first.
        if (ciftHemen && ilkDeneme && okunamadiMi(t.tur) && ciftOkumaYuzde > 0 && int(rnd() % 100) < ciftOkumaYuzde)
            c.cikacak.push_back({t.ilk + 300 + qint64(rnd() % 2700), e2e::kGiris1, t.plaka, kGirisCift, 0, true});
        if (d == 200) {
            okumalar.push_back({i, t.tur, t.plaka, simdi, QTime::currentTime(), t.bos});
            if (t.ikinci())
                ++c.ikinciOkuma;
            else if (gosterilirMi(t.tur))
                c.gosterilen.push_back({simdi, t.plaka, t.ilk, t.tur});
            else
                (t.kamera == e2e::kCikis ? c.cikis : c.giris).push_back({simdi, t.plaka, t.ilk, t.tur, t.resim});
            // The server killed while this held exit waits for its row.
            if (cikistaOldur && sunucuOldur <= 0 && t.tur == kCikis && tutulanCikislar.count(t.plaka)) {
                sunucuOldur = simdi + 1000;
                std::printf("[%6.1f s] exit of %s (its row held) answered 200: the server is killed in 1 s\n",
                            double(simdi) / 1000, qPrintable(t.plaka));
            }
            if (t.ikinci())
                return;
            // The exit before this unread car, sent again by the box.
            if (!t.kopyaPlaka.isEmpty())
                c.cikacak.push_back({simdi + 5000, e2e::kCikis, t.kopyaPlaka, kCikisKopya, 0, false, t.kopyaResim});
            // The camera reads the unread car again in another frame, while
            // it is still at the lane: not once a car that came behind it
            // was read there (it waited for the box to get it through, and
            // a guard let it through by hand meanwhile).
            if (!ciftHemen && okunamadiMi(t.tur) && ciftOkumaYuzde > 0 && c.sonGirisDenemesi < t.ilk + 5000 &&
                int(rnd() % 100) < ciftOkumaYuzde)
                c.cikacak.push_back({simdi + 300 + qint64(rnd() % 2700), e2e::kGiris1, t.plaka, kGirisCift, 0, true});
            if (okunamadiMi(t.tur))
                c.okunamayanlar.push_back({simdi, t.plaka, t.ilk, t.tur, t.resim});
            // The box did not see the answer: it sends the entry again.
            if (t.tur == kGiris && yenidenYuzde > 0 && int(rnd() % 100) < yenidenYuzde)
                c.cikacak.push_back({simdi + 1000, t.kamera, t.plaka, kGirisYeniden, 0, t.bos, t.resim});
            ++c.okunan;
            if (sunucuDondu >= 0 && c.ilkKabulSonra < 0)
                c.ilkKabulSonra = simdi;
            if (i == oldurulen && istasyonBasladi >= 0 && c.ilkKabulYeniden < 0)
                c.ilkKabulYeniden = simdi;
        } else if (d == 503 || d == 0) {
            ++(d == 503 ? c.sonra : c.yanitsiz);
            t.zaman = simdi + 200;
            c.tekrar.push_back(t);
        } else {
            ++c.ret;
            std::fprintf(stderr, "workstation %d refused %s with %d\n", i, qPrintable(t.plaka), d);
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
            arizalar.push_back({QStringLiteral("Firebird server down"), -1, sunucuDurdu, sunucuDondu});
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
            arizalar.push_back({QStringLiteral("workstation stopped (SIGSTOP)"), 0, durduruldu, devamEtti});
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
            // The box sends the unread cars of the last 30 s again: it
            // missed their "200" (same pictures).
            if (kopyaYeniden) {
                IstasyonSayaci& c = say[size_t(oldurulen)];
                int kopya = 0;
                for (const Bekleyen& b : c.okunamayanlar)
                    if (b.gonderildi >= simdi - 30000) {
                        c.cikacak.push_back({istasyonBasladi + 300, e2e::kGiris1, b.plaka, kGirisYeniden, 0, true, b.resim});
                        ++kopya;
                    }
                kopyaSayisi += kopya;
                std::printf("[%6.1f s] workstation %d: %d unread readings to be sent again after the restart\n",
                            double(simdi) / 1000, oldurulen, kopya);
            }
            arizalar.push_back({QStringLiteral("workstation killed and started again"), oldurulen, istasyonDurdu,
                                istasyonBasladi + 60000});
            std::printf("[%6.1f s] workstation %d killed (%lld kB) and started again\n", double(simdi) / 1000,
                        oldurulen, static_cast<long long>(say[size_t(oldurulen)].bellekSon));
        }
        // Rows held by another attachment: the pending entry of the next car
        // read at workstation 1, the row of the next car to leave at
        // workstation 2.
        if (sonrakiKilit > 0 && simdi >= sonrakiKilit && simdi < bitis) {
            const int gi = 1 % n, ci = 2 % n;
            int s = sira;
            while (s % n != gi)
                ++s;
            kilitliSira.insert(s);
            tutulanGirisler.insert(QStringLiteral("34 S%1 %2").arg(gi).arg(s));
            const QString girisPlakasi = QStringLiteral("34 S%1 %2").arg(gi).arg(s);
            tutucular.push_back(std::make_unique<soak::SatirTutucu>(o.vtParams(), girisPlakasi, QStringLiteral("B"),
                                                                   kilitSure, &saat));
            tutulanGirisTutucu[girisPlakasi] = tutucular.size() - 1;
            tutulanlar.emplace_back(gi, QStringLiteral("pending entry of ") + girisPlakasi);
            IstasyonSayaci& c = say[size_t(ci)];
            auto sonraki = c.cikacak.end();
            for (auto it = c.cikacak.begin(); it != c.cikacak.end(); ++it)
                if (it->tur == kCikis && it->zaman >= simdi + 300 && (sonraki == c.cikacak.end() || it->zaman < sonraki->zaman))
                    sonraki = it;
            if (sonraki != c.cikacak.end()) {
                // Held before the car reaches the exit camera.
                sonraki->zaman = std::max(sonraki->zaman, simdi + 1000);
                tutucular.push_back(std::make_unique<soak::SatirTutucu>(o.vtParams(), sonraki->plaka, QStringLiteral("I"),
                                                                       kilitSure, &saat, 900));
                tutulanCikislar.insert(sonraki->plaka);
                tutulanlar.emplace_back(ci, QStringLiteral("car inside ") + sonraki->plaka + QStringLiteral(" at its exit"));
            }
            std::printf("[%6.1f s] rows held for %d s: %s at workstation %d (entry), %s at workstation %d (exit)\n",
                        double(simdi) / 1000, kilitSure / 1000, qPrintable(girisPlakasi), gi,
                        sonraki != c.cikacak.end() ? qPrintable(sonraki->plaka) : "none waiting", ci);
            std::fflush(stdout);
            sonrakiKilit = kilitAralik > 0 ? sonrakiKilit + kilitAralik : -1;
        }
        // An exit with no entry record on screen at workstation n-2, which is
        // then killed and started again.
        if (kayitsizAdim == 0 && simdi >= kayitsizOldur) {
            say[size_t(kayitsizIstasyon)].cikisTut = true;
            kayitsizZaman = kayitsizBas = simdi;
            kayitsizAdim = 1;
        } else if (kayitsizAdim == 1 && simdi >= kayitsizZaman + 1500) {
            kayitsizPlaka = QStringLiteral("41 YOK %1").arg(sira);
            gonder(kayitsizIstasyon, {simdi, e2e::kCikis, kayitsizPlaka, kCikisYok, 0});
            kayitsizAdim = 2;
        } else if (kayitsizAdim == 2 && simdi >= kayitsizZaman + 25000) {
            kayitsizSonuc = QStringLiteral("never on screen (\"%1\" there)").arg(ekrandakiCikis(kayitsizIstasyon));
            say[size_t(kayitsizIstasyon)].cikisTut = false;
            kayitsizAdim = -1;
        } else if (kayitsizAdim == 2 && ekrandakiCikis(kayitsizIstasyon) == kayitsizPlaka) {
            e2e::CalisanProgram& p = *o.istasyonlar[size_t(kayitsizIstasyon)].program;
            if (!p.sinyalle(SIGKILL, 30000) || !p.baslat()) {
                std::fprintf(stderr, "workstation %d could not be restarted\n", kayitsizIstasyon);
                return 2;
            }
            std::printf("[%6.1f s] workstation %d killed with \"%s\" on screen and started again\n",
                        double(simdi) / 1000, kayitsizIstasyon, qPrintable(kayitsizPlaka));
            std::fflush(stdout);
            kayitsizZaman = saat.elapsed();
            kayitsizAdim = 3;
        } else if (kayitsizAdim == 3 && simdi >= kayitsizZaman + 500) {
            QTcpSocket t;
            t.connectToHost(QHostAddress::LocalHost, o.istasyonlar[size_t(kayitsizIstasyon)].httpPort);
            if (t.waitForConnected(200)) {
                kayitsizDinledi = saat.elapsed();
                kayitsizAdim = 4;
            } else {
                kayitsizZaman = simdi;  // looked at again in half a second
            }
        } else if (kayitsizAdim == 4 && simdi >= kayitsizDinledi + 5000) {
            const QString ekranda = ekrandakiCikis(kayitsizIstasyon);
            kayitsizSonuc = ekranda == kayitsizPlaka
                                ? QStringLiteral("on screen again after the restart")
                                : QStringLiteral("gone after the restart (\"%1\" on screen)").arg(ekranda);
            if (!resimler.isEmpty() && kayitsizIstasyon < ekranSayisi)
                soak::ModalIzleyici::resimAl(ekranAdlari[size_t(kayitsizIstasyon)],
                                             resimler + QStringLiteral("/yeniden-%1.png").arg(kayitsizIstasyon));
            std::printf("[%6.1f s] workstation %d listens again: exit with no entry record %s\n", double(simdi) / 1000,
                        kayitsizIstasyon, qPrintable(kayitsizSonuc));
            std::fflush(stdout);
            arizalar.push_back({QStringLiteral("exit with no entry record kept on screen across a restart"),
                                kayitsizIstasyon, kayitsizBas, simdi});
            say[size_t(kayitsizIstasyon)].cikisTut = false;
            kayitsizAdim = -1;
        }
        if (simdi < bitis && double(simdi) >= sonrakiGiris) {
            const int i = sira % n;
            const QString plaka = QStringLiteral("34 S%1 %2").arg(i).arg(sira);
            // Unread cars at one lane at least 6 s apart; before the kill of
            // a workstation whose box is to send its unread copies again,
            // its cars are unread.
            const bool zorla = kopyaYeniden && istasyonOldur > 0 && i == oldurulen && simdi >= istasyonOldur - 15000 &&
                               simdi < istasyonOldur;
            const bool okunamadi = !kilitliSira.count(sira) && simdi - say[size_t(i)].sonOkunamadi >= 6000 &&
                                   (zorla || (okunamadiYuzde > 0 && int(rnd() % 100) < okunamadiYuzde));
            if (okunamadi)
                say[size_t(i)].sonOkunamadi = simdi;
            ++sira;
            sonrakiGiris += aralik;
            gonder(i, {simdi, e2e::kGiris1, plaka, okunamadi ? kGirisOkunamadi : kGiris, 0, okunamadi});
        }
        for (int i = 0; i < n; ++i) {
            bariyerleriAl(i);
            IstasyonSayaci& c = say[size_t(i)];
            for (auto it = c.cikacak.begin(); it != c.cikacak.end();) {
                if (it->zaman > saat.elapsed() || (c.cikisTut && it->kamera == e2e::kCikis)) {
                    ++it;
                    continue;
                }
                // An unread car no closer than 6 s to the one before it.
                if (okunamadiMi(it->tur) && it->ilk <= 0) {
                    if (saat.elapsed() - c.sonOkunamadi < 6000) {
                        it->zaman = c.sonOkunamadi + 6000;
                        ++it;
                        continue;
                    }
                    c.sonOkunamadi = saat.elapsed();
                }
                const Tekrar t = *it;
                // (sending may schedule more readings: the place is kept by
                // its index, an iterator would not survive the vector growing)
                const auto yer = c.cikacak.erase(it) - c.cikacak.begin();
                gonder(i, t);
                it = c.cikacak.begin() + yer;
            }
            // At most one try again per workstation and turn, oldest first.
            if (!c.tekrar.empty() && c.tekrar.front().zaman <= saat.elapsed() &&
                !(c.cikisTut && c.tekrar.front().kamera == e2e::kCikis)) {
                const Tekrar t = c.tekrar.front();
                c.tekrar.pop_front();
                gonder(i, t);
            }
        }
        QCoreApplication::processEvents();
        // A workstation that ended by itself (not one the bench restarts).
        for (int i = 0; i < int(o.istasyonlar.size()); ++i) {
            QProcess& p = o.istasyonlar[size_t(i)].program->program;
            if (p.state() == QProcess::NotRunning && !bitti[size_t(i)] && !(i == kayitsizIstasyon && kayitsizAdim == 3)) {
                bitti[size_t(i)] = true;
                std::printf("[%6.1f s] workstation %d ENDED by itself: %s, exit code %d\n", double(simdi) / 1000, i,
                            p.exitStatus() == QProcess::CrashExit ? "crashed (signal)" : "exited", p.exitCode());
                std::fflush(stdout);
                arizalar.push_back({QStringLiteral("workstation ended by itself"), i, simdi, bitis + 120000});
            }
        }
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
            bool gonderilecek = kayitsizAdim > 0;
            for (const IstasyonSayaci& c : say) {
                hepsi = hepsi && c.giris.empty() && c.cikis.empty() && c.cikacak.empty() && c.tekrar.empty();
                gonderilecek = gonderilecek || !c.cikacak.empty() || !c.tekrar.empty();
            }
            // Done; or what waits has had no barrier anywhere for 30 s.
            if (hepsi || (!gonderilecek && (kartSayisi == 0 || kartlar.bitti()) &&
                          simdi - std::max(sonBariyerHerhangi, bitis) > 30000))
                break;
        }
    }
    // A moment for a barrier that should not come.
    testsupport::bekle([] { return false; }, 2000, 20);
    // Time for a person to look at the workstations' screens as they are.
    if (sonBakis > 0) {
        std::printf("[%6.1f s] the workstations stay up %d s for a look (displays from :%d)\n",
                    double(saat.elapsed()) / 1000, sonBakis, ekranNo);
        std::fflush(stdout);
        testsupport::bekle([] { return false; }, sonBakis * 1000, 50);
    }
    for (int i = 0; i < n; ++i) {
        bariyerleriAl(i);
        say[size_t(i)].bellekSon = e2e::bellekKb(o.istasyonlar[size_t(i)].program->program.processId());
    }
    kartlar.durdur();
    if (izleyici)
        izleyici->durdur();
    if (durduruldu >= 0)
        ::kill(pid_t(o.istasyonlar[0].program->program.processId()), SIGCONT);
    for (int i = 0; i < ekranSayisi && !resimler.isEmpty(); ++i)
        soak::ModalIzleyici::resimAl(ekranAdlari[size_t(i)], resimler + QStringLiteral("/son-%1.png").arg(i));
    // Each workstation's error log, activity log and set-aside records
    // beside the screenshots, for the look into a fault.
    for (int i = 0; i < int(o.istasyonlar.size()) && !resimler.isEmpty(); ++i) {
        const e2e::CalisanProgram& p = *o.istasyonlar[size_t(i)].program;
        const QString hedef = resimler + QStringLiteral("/istasyon-%1").arg(i);
        QFile::copy(p.file(QStringLiteral("err.txt")), hedef + QStringLiteral("/err.txt"));
        for (const QString& klasor : {QStringLiteral("timelog"), QStringLiteral("TEMP/PtsKenarda")}) {
            const QString ad = klasor.section(QLatin1Char('/'), -1);
            QDir().mkpath(hedef + QLatin1Char('/') + ad);
            const QDir d(p.file(klasor));
            for (const QString& f : d.entryList(QDir::Files))
                QFile::copy(d.filePath(f), hedef + QLatin1Char('/') + ad + QLatin1Char('/') + f);
        }
    }
    for (size_t k = 0; k < tutucular.size(); ++k) {
        soak::SatirTutucu& t = *tutucular[k];
        while (!t.bitti())
            testsupport::bekle([] { return false; }, 100, 20);
        std::printf("row held: %s at workstation %d: ", qPrintable(tutulanlar[k].second), tutulanlar[k].first);
        if (t.tuttu() >= 0) {
            std::printf("from %.1f s to %.1f s\n", double(t.tuttu()) / 1000, double(t.birakti()) / 1000);
            arizalar.push_back({QStringLiteral("row held: ") + tutulanlar[k].second, tutulanlar[k].first, t.tuttu(),
                                t.birakti()});
        } else {
            std::printf("never taken (the row was not there in time)%s%s\n", t.hata().isEmpty() ? "" : ": ",
                        qPrintable(t.hata()));
        }
    }

    std::printf("\n%d workstations, %d s of readings, %d cars per second over all (entry and exit each), "
                "%d cars read\n",
                n, saniye, hiz, sira);
    if (sunucuDurdu >= 0)
        std::printf("Firebird server killed at %.1f s, accepting logins again at %.1f s (down %.1f s)\n",
                    double(sunucuDurdu) / 1000, double(sunucuDondu) / 1000, double(sunucuDondu - sunucuDurdu) / 1000);
    for (const auto& [bas, sure] : duruslar)
        std::printf("workstation 0 stopped at %.1f s for %.1f s\n", double(bas) / 1000, double(sure) / 1000);
    if (kayitsizOldur > 0)
        std::printf("workstation %d with \"%s\" (no entry record) on screen, killed and started again: %s\n",
                    kayitsizIstasyon, qPrintable(kayitsizPlaka), qPrintable(kayitsizSonuc));
    int kayip = 0, cift = 0, yanlis = 0, kenardaToplam = 0, gonderilmedi = 0;
    // The entry and exit times of a plate's rows, for the look into a fault.
    auto saatler = [&](const QString& plaka) {
        QStringList l;
        for (const auto& m : o.satirlar(QStringLiteral("SELECT GIRISSAATI, CIKISSAATI, PTS_DURUM FROM HAREKET WHERE "
                                                       "PLAKA=:P ORDER BY BLHRKKODU"),
                                        {{QStringLiteral("P"), plaka}}))
            l << m.at("GIRISSAATI").toTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QLatin1Char('-') +
                     m.at("CIKISSAATI").toTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QLatin1Char('/') +
                     m.at("PTS_DURUM").toString();
        return l.join(QLatin1Char(' '));
    };
    qint64 enUzunDurus = 0;
    std::vector<double> tumGiris, tumCikis;
    for (int i = 0; i < n; ++i) {
        const IstasyonSayaci& c = say[size_t(i)];
        std::printf("workstation %d: readings answered 200: %d, refused: %d, answered 503: %d, unanswered: %d "
                    "(both sent again)\n",
                    i, c.okunan, c.ret, c.sonra, c.yanitsiz);
        yazdir("entry", c.girisMs);
        yazdir("exit", c.cikisMs);
        // (readings the bench had not sent yet when it stopped, its own
        // pacing of unread cars, are no car at a closed barrier)
        const int k = int(c.giris.size() + c.cikis.size() + c.tekrar.size());
        gonderilmedi += int(c.cikacak.size());
        std::printf("  without a barrier %d, entries set aside at a held row (a fault: 15 s frees) %d, shown for the operator %d, doubled %d, "
                    "wrong lane %d, repeated readings %d, memory %lld kB -> %lld kB\n",
                    k, c.kenardaGiris, int(c.gosterilen.size()), c.cift, c.yanlisSerit, c.ikinciOkuma,
                    static_cast<long long>(c.bellekBas), static_cast<long long>(c.bellekSon));
        // The longest stops, and the faults of the run they overlap.
        auto nedenler = [&](qint64 bas, qint64 sure) {
            QStringList neden;
            for (const Ariza& a : arizalar)
                if ((a.istasyon < 0 || a.istasyon == i) && a.bas <= bas + sure && a.son >= bas)
                    neden << QStringLiteral("%1 (%2-%3 s)").arg(a.ad).arg(double(a.bas) / 1000, 0, 'f', 1).arg(double(a.son) / 1000, 0, 'f', 1);
            return neden.isEmpty() ? QStringLiteral("no fault of the run") : neden.join(QStringLiteral("; "));
        };
        std::printf("  longest lane stop %.1f s from %.1f s, during: %s\n", double(c.enUzunDurus) / 1000,
                    double(c.durusBas) / 1000, qPrintable(nedenler(c.durusBas, c.enUzunDurus)));
        std::printf("  longest wait of the last car in line (at least) %.1f s from %.1f s, during: %s\n",
                    double(c.enUzunArka) / 1000, double(c.arkaBas) / 1000, qPrintable(nedenler(c.arkaBas, c.enUzunArka)));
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
            // still journalled, the first reading without a barrier and its
            // movement, the box's last commands.
            const e2e::CalisanProgram& p = *o.istasyonlar[size_t(i)].program;
            int gunluk = 0;
            QDirIterator it(p.file(QStringLiteral("TEMP/PtsOkuma")), {QStringLiteral("*.pts")}, QDir::Files);
            for (; it.hasNext(); it.next())
                ++gunluk;
            const QString ilk = !c.cikis.empty() ? c.cikis.front().plaka
                                : !c.giris.empty() ? c.giris.front().plaka
                                : !c.tekrar.empty() ? c.tekrar.front().plaka : c.cikacak.front().plaka;
            QString satir;
            for (const auto& r : o.satirlar(QStringLiteral("SELECT ARACDURUM, PTS_DURUM, ACIKLA FROM HAREKET WHERE PLAKA=:P"),
                                            {{QStringLiteral("P"), ilk}}))
                satir += r.at("ARACDURUM").toString() + '/' + r.at("PTS_DURUM").toString() + '/' +
                         r.at("ACIKLA").toString() + ' ';
            // Every reading still waiting: what it is, when it was
            // answered, and the car's rows.
            auto waiting = [&](const char* nerede, const QString& plaka, int tur, qint64 ilk, qint64 zaman) {
                QString kenar;
                for (const soak::KenarKaydi& r : soak::kenarKayitlari(p.path()))
                    if (r.plaka == plaka)
                        kenar += QStringLiteral(" [set aside at lane %1: %2]").arg(r.serit).arg(r.neden);
                std::printf("  waiting (%s): %s %s, first tried %.1f s, %.1f s; rows %s, in/out %s%s\n", nerede,
                            turAdi(tur), qPrintable(plaka), double(ilk) / 1000, double(zaman) / 1000,
                            qPrintable(o.durumlar(plaka)), qPrintable(saatler(plaka)), qPrintable(kenar));
            };
            int gosterilen = 0;
            for (const Bekleyen& b : c.giris)
                if (gosterilen++ < 8)
                    waiting("entry, answered 200", b.plaka, b.tur, b.ilk, b.gonderildi);
            for (const Bekleyen& b : c.cikis)
                if (gosterilen++ < 8)
                    waiting("exit, answered 200", b.plaka, b.tur, b.ilk, b.gonderildi);
            for (const Tekrar& t : c.tekrar)
                if (gosterilen++ < 8)
                    waiting("to be sent again", t.plaka, t.tur, t.ilk, t.zaman);
            for (const Tekrar& t : c.cikacak)
                if (gosterilen++ < 8)
                    waiting("not sent yet", t.plaka, t.tur, t.ilk, t.zaman);
            std::printf("  exit on screen \"%s\", journalled readings %d, first without a barrier %s: %s\n  box: %s\n",
                        qPrintable(ekrandakiCikis(i)), gunluk, qPrintable(ilk), qPrintable(satir),
                        qPrintable(o.istasyonlar[size_t(i)].komutlar.mid(std::max<qsizetype>(0, o.istasyonlar[size_t(i)].komutlar.size() - 6)).join(" / ")));
        }
        kayip += k;
        kenardaToplam += c.kenardaGiris;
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
    std::printf("total: without a barrier %d, doubled %d, wrong lane %d, longest lane stop %.1f s\n", kayip, cift,
                yanlis, double(enUzunDurus) / 1000);

    // Every reading answered "200": a movement of its car, a record among
    // its workstation's readings set aside, or the exit on its screen.
    struct Satir {
        QString durum;
        int pts, odeme;
    };
    std::map<QString, std::vector<Satir>> hareketler;
    for (const auto& r : o.satirlar(QStringLiteral("SELECT PLAKA, ARACDURUM, PTS_DURUM, ODEMETURU FROM HAREKET")))
        hareketler[r.at("PLAKA").toString()].push_back(
            {r.at("ARACDURUM").toString(), r.at("PTS_DURUM").toInt(), r.at("ODEMETURU").toInt()});
    auto hareketSayisi = [&](const QString& plaka, const std::function<bool(const Satir&)>& uyan) {
        int k = 0;
        for (const Satir& s : hareketler[plaka])
            k += uyan(s) ? 1 : 0;
        return k;
    };
    std::vector<std::vector<soak::KenarKaydi>> kenarda(static_cast<size_t>(n));
    std::vector<QString> ekranda(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        kenarda[size_t(i)] = soak::kenarKayitlari(o.istasyonlar[size_t(i)].program->path());
        ekranda[size_t(i)] = ekrandakiCikis(i);
    }
    // The record of plate at the exit (Serit 0) or an entry lane (> 0) not
    // matched yet; null when none.
    // A repeat's record is matched with a repeat first, any other reading
    // with a record of another reason first: a car read twice and come back
    // has one of each.
    // An unread reading's record names no plate (or OKUNAMADI).
    // A reading's record: the one of its own moment first (a camera's
    // second reading and the box's copy of the first are the same plate at
    // the same gate, told apart by when they came), then one of its kind.
    auto kenarBul = [&](int i, const QString& plaka, bool cikis, bool tekrar, bool bos = false,
                        const QTime& an = QTime()) -> soak::KenarKaydi* {
        for (int tur = an.isValid() ? -1 : 0; tur < 2; ++tur)
            for (soak::KenarKaydi& k : kenarda[size_t(i)])
                if (!k.kullanildi &&
                    (bos ? k.plaka.isEmpty() || k.plaka == QLatin1String("OKUNAMADI") : k.plaka == plaka) &&
                    (k.serit == 0) == cikis &&
                    (tur == -1 ? k.zaman.isValid() && std::abs(k.zaman.msecsTo(an)) < 1500
                               : tur == 1 || soak::tekrarSayildi(k) == tekrar)) {
                    k.kullanildi = true;
                    return &k;
                }
        return nullptr;
    };
    std::map<std::pair<int, QString>, int> sonuclar;  // (kind, what became of it) -> readings
    std::map<QString, int> girisGoruldu;              // plate -> entry readings looked at
    std::map<QString, int> cikisGoruldu;              // plate -> exit readings looked at
    int gorunmeyen = 0, tekrarSanilan = 0, otomatikCikan = 0, okunamayanGiris = 0, kopyaAraba = 0;
    std::set<QString> kopyaHareketi;
    QStringList ornekler;
    for (int gecis = 0; gecis < 2; ++gecis)
        for (const Okuma& r : okumalar) {
            if (ikinciMi(r.tur) != (gecis == 1))
                continue;
            QString sonuc;
            const bool cikis = r.tur >= kCikis;
            if (r.tur == kGirisOkunamadi || r.tur == kGirisDonus) {
                ++okunamayanGiris;  // counted against the unread movements below
                continue;
            }
            if (r.tur == kGiris || r.tur == kGirisYanlis) {
                const QString p = r.tur == kGirisYanlis ? yanlisOku(r.plaka) : r.plaka;
                const int m = hareketSayisi(p, [](const Satir& s) {
                    return (s.durum == QLatin1String("I") || s.durum == QLatin1String("O")) && s.pts != 4;
                });
                if (m > girisGoruldu[p]++)
                    sonuc = QStringLiteral("movement");
                else if (r.tur == kGirisYanlis)
                    if (soak::KenarKaydi* k = kenarBul(r.istasyon, p, false, false))
                        sonuc = QStringLiteral("set aside: ") + k->neden;
            } else if (r.tur == kCikis) {
                const int m = hareketSayisi(r.plaka, [](const Satir& s) { return s.durum == QLatin1String("O") && s.odeme != -2; });
                if (m > cikisGoruldu[r.plaka]++)
                    sonuc = QStringLiteral("movement");
            } else if (gosterilirMi(r.tur)) {
                // Let out by the automatic flow: a car with no entry of its
                // own (or already out) was taken for another.
                if (r.tur != kCikisDonus ? hareketSayisi(r.plaka, [](const Satir& s) { return s.durum == QLatin1String("O") && s.odeme != -2; }) > 0
                                         : hareketSayisi(r.plaka, [](const Satir& s) { return s.durum == QLatin1String("O"); }) > 1) {
                    sonuc = QStringLiteral("FAULT: let out (or charged) by the automatic flow");
                    ++otomatikCikan;
                }
            }
            if (sonuc.isEmpty() && cikis && ekranda[size_t(r.istasyon)] == r.plaka && !ikinciMi(r.tur)) {
                sonuc = QStringLiteral("on screen at the end");
                ekranda[size_t(r.istasyon)].clear();
            }
            if (sonuc.isEmpty())
                if (soak::KenarKaydi* k = kenarBul(r.istasyon, r.plaka, cikis, ikinciMi(r.tur), r.bos, r.duvar)) {
                    sonuc = QStringLiteral("set aside: ") + k->neden;
                    if (gosterilirMi(r.tur) && soak::tekrarSayildi(*k)) {
                        sonuc = QStringLiteral("FAULT: set aside as a repeat: ") + k->neden;
                        ++tekrarSanilan;
                    }
                    // The box's copy of an exit is no other car: set aside
                    // for another reason, it was shown to the operator.
                    if (r.tur == kCikisKopya && !soak::tekrarSayildi(*k)) {
                        sonuc = QStringLiteral("FAULT: a copy shown as a car: ") + k->neden;
                        ++kopyaAraba;
                    }
                }
            // The box's copy of an exit written as a movement of its own.
            if (r.tur == kCikisKopya &&
                hareketSayisi(r.plaka, [](const Satir& s) { return s.durum == QLatin1String("O"); }) > 1 &&
                !kopyaHareketi.count(r.plaka)) {
                kopyaHareketi.insert(r.plaka);
                sonuc = QStringLiteral("FAULT: a copy written as a second movement");
                ++kopyaAraba;
            }
            if (sonuc.isEmpty() && ikinciMi(r.tur))
                sonuc = QStringLiteral("nothing (a repeat)");
            if (sonuc.isEmpty()) {
                sonuc = QStringLiteral("FAULT: neither a movement, nor set aside, nor on screen");
                ++gorunmeyen;
            }
            if (sonuc.startsWith(QLatin1String("FAULT")) && ornekler.size() < 20) {
                ornekler << QStringLiteral("  workstation %1, %2 %3 at %4 s (%5): %6")
                                .arg(r.istasyon)
                                .arg(QLatin1String(turAdi(r.tur)), r.plaka)
                                .arg(double(r.zaman) / 1000, 0, 'f', 1)
                                .arg(r.duvar.toString(QStringLiteral("hh:mm:ss.zzz")), sonuc);
                // The car's readings and movements, for the look into it.
                if (ornekler.size() <= 6) {
                    for (const Okuma& e : okumalar)
                        if (e.plaka == r.plaka)
                            ornekler << QStringLiteral("    read %1 at workstation %2 at %3").arg(QLatin1String(turAdi(e.tur))).arg(e.istasyon).arg(e.duvar.toString(QStringLiteral("hh:mm:ss.zzz")));
                    for (const auto& m : o.satirlar(QStringLiteral("SELECT BLHRKKODU, PLAKA, ARACDURUM, PTS_DURUM, GIRISTARIHI, "
                                                                   "GIRISSAATI, CIKISSAATI, ODEMETURU, BARIYERNO FROM HAREKET WHERE PLAKA=:P"),
                                                    {{QStringLiteral("P"), r.plaka}}))
                        ornekler << QStringLiteral("    movement %1: %2 PTS_DURUM %3, in %4, out %5, ODEMETURU %6")
                                        .arg(m.at("BLHRKKODU").toString(), m.at("ARACDURUM").toString(), m.at("PTS_DURUM").toString(),
                                             m.at("GIRISSAATI").toTime().toString(QStringLiteral("hh:mm:ss.zzz")),
                                             m.at("CIKISSAATI").toTime().toString(QStringLiteral("hh:mm:ss.zzz")),
                                             m.at("ODEMETURU").toString());
                }
            }
            ++sonuclar[{r.tur, sonuc}];
        }
    std::printf("\nreadings answered 200, by what became of them:\n");
    for (const auto& [anahtar, sayi] : sonuclar)
        std::printf("  %-32s %6d  %s\n", turAdi(anahtar.first), sayi, qPrintable(anahtar.second));
    // The unread cars: a movement each, or set aside at an entry lane.
    const int okunamayanHareket = hareketSayisi(QStringLiteral("OKUNAMADI"), [](const Satir& s) {
        return (s.durum == QLatin1String("I") || s.durum == QLatin1String("O")) && s.pts != 4;
    });
    int okunamayanKenarda = 0;
    for (int i = 0; i < n; ++i)
        for (soak::KenarKaydi& k : kenarda[size_t(i)])
            // A copy of a try the box got no answer to (it sent it again)
            // is no car; a double read beyond the ones the camera made is.
            if (!k.kullanildi && k.serit != 0 && (k.plaka.isEmpty() || k.plaka == QLatin1String("OKUNAMADI")) &&
                k.neden.contains(QStringLiteral("aynı araç sayıldı"))) {
                k.kullanildi = true;
                ++okunamayanKenarda;
                std::printf("  unread car set aside at workstation %d (lane %d, record %d): %s\n", i, k.serit, k.kod,
                            qPrintable(k.neden));
            }
    std::printf("  unread cars answered 200: %d; unread movements %d, unread cars set aside as another's double "
                "read (their car waits at the closed barrier for the operator) %d\n",
                okunamayanGiris, okunamayanHareket, okunamayanKenarda);
    if (okunamayanHareket + okunamayanKenarda < okunamayanGiris)
        gorunmeyen += okunamayanGiris - okunamayanHareket - okunamayanKenarda;
    // An unread movement beyond the unread cars: a copy of a reading let in
    // as another car, with its barrier.
    const int okunamayanFazla = std::max(0, okunamayanHareket - okunamayanGiris);
    for (const QString& s : ornekler)
        std::printf("%s\n", qPrintable(s));
    int kalanKenar = 0;
    for (int i = 0; i < n; ++i)
        for (const soak::KenarKaydi& k : kenarda[size_t(i)])
            if (!k.kullanildi && kalanKenar++ < 10)
                std::printf("  set aside at workstation %d and matched with no reading: %s (lane %d) : %s\n", i,
                            qPrintable(k.plaka), k.serit, qPrintable(k.neden));

    // Barriers beyond the movements: a barrier with no car.
    int girisBariyeri = 0, bosBariyer = 0;
    for (int i = 0; i < n; ++i) {
        const IstasyonSayaci& c = say[size_t(i)];
        girisBariyeri += c.girisBariyeri;
        const auto r = o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE PLAKA LIKE :P AND ARACDURUM='O'"),
                                  {{QStringLiteral("P"), QStringLiteral("34 S%1 %").arg(i)}});
        const int cikan = r.front().at("N").toInt();
        if (c.cikisBariyeri > cikan) {
            std::printf("workstation %d: %d exit barriers for %d exits\n", i, c.cikisBariyeri, cikan);
            bosBariyer += c.cikisBariyeri - cikan;
        }
    }
    const int girdi = hareketSayisi(QStringLiteral("OKUNAMADI"), [](const Satir& s) { return s.durum != QLatin1String("B"); }) +
                      o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE PLAKA LIKE '34 S%' AND "
                                                "ARACDURUM IN ('I', 'O') AND COALESCE(PTS_DURUM, 0) <> 4"))
                          .front()
                          .at("N")
                          .toInt();
    if (girisBariyeri > girdi) {
        std::printf("%d entry barriers for %d entries\n", girisBariyeri, girdi);
        bosBariyer += girisBariyeri - girdi;
    }
    // A plate let in more than once for one car: every movement beyond the
    // first has had a barrier with no car.
    const auto fazla = o.satirlar(QStringLiteral("SELECT COALESCE(SUM(N - 1), 0) N FROM (SELECT COUNT(*) N FROM HAREKET "
                                                 "WHERE PLAKA LIKE '34 S%' AND ARACDURUM IN ('I', 'O') AND "
                                                 "COALESCE(PTS_DURUM, 0) <> 4 GROUP BY PLAKA HAVING COUNT(*) > 1)"));
    const int plakaFazla = fazla.empty() ? 0 : fazla.front().at("N").toInt();
    if (okunamayanFazla + plakaFazla > 0)
        std::printf("cars let in twice (a copy of a reading taken for another car): %d unread, %d read\n",
                    okunamayanFazla, plakaFazla);
    bosBariyer += okunamayanFazla + plakaFazla;
    const int bosPlaka = o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE PLAKA IS NULL OR TRIM(PLAKA) = ''"))
                             .front()
                             .at("N")
                             .toInt();
    std::printf("lost unseen %d, exits shown taken for a repeat %d, shown exits let out by themselves %d, "
                "movements with an empty plate %d, barriers with no car %d, exit copies taken for a car %d\n",
                gorunmeyen, tekrarSanilan, otomatikCikan, bosPlaka, bosBariyer, kopyaAraba);

    // The rows held by another attachment: each car let through once its
    // row freed.
    int tutulanBekleyen = 0;
    for (size_t k = 0; k < tutucular.size(); ++k) {
        const soak::SatirTutucu& t = *tutucular[k];
        if (t.tuttu() < 0)
            continue;
        const auto b = tutulanBariyer.find(t.plaka_);
        if (b == tutulanBariyer.end()) {
            ++tutulanBekleyen;
            std::printf("held row of %s: NO BARRIER (released at %.1f s)\n", qPrintable(t.plaka_),
                        double(t.birakti()) / 1000);
        } else {
            if (t.birakti() < 0)
                std::printf("held row of %s (%s): its attachment was lost (%s), barrier at %.1f s\n",
                            qPrintable(t.plaka_), qPrintable(t.durum_), qPrintable(t.hata().left(60)),
                            double(b->second) / 1000);
            else
                std::printf("held row of %s (%s): barrier %.1f s after the row was released\n", qPrintable(t.plaka_),
                            qPrintable(t.durum_), double(b->second - t.birakti()) / 1000);
        }
    }
    // Misread plates: the car let in under it, once.
    int yanlisFazla = 0, yanlisGiris = 0;
    for (const Okuma& r : okumalar)
        if (r.tur == kGirisYanlis) {
            ++yanlisGiris;
            const int m = int(hareketler[yanlisOku(r.plaka)].size());
            if (m != 1) {
                ++yanlisFazla;
                std::printf("misread plate %s: %d movements\n", qPrintable(yanlisOku(r.plaka)), m);
            }
        }
    // Occupancy: the cars the bench let in and saw let out against the
    // database's count of the cars inside (the count the workstations show).
    int icerdeBench = 0;
    for (int i = 0; i < n; ++i)
        icerdeBench += int(say[size_t(i)].icerde.size());
    const int icerdeVt = o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE ARACDURUM='I' AND "
                                                   "(PLAKA LIKE '34 S%' OR PLAKA='OKUNAMADI')"))
                             .front()
                             .at("N")
                             .toInt();
    const int icerdeTum = o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE ARACDURUM='I'"))
                              .front()
                              .at("N")
                              .toInt();
    // The rows the two disagree on (the unread cars by their count).
    {
        std::map<QString, int> vt, bench;
        for (const auto& r : o.satirlar(QStringLiteral("SELECT PLAKA FROM HAREKET WHERE ARACDURUM='I' AND "
                                                       "(PLAKA LIKE '34 S%' OR PLAKA='OKUNAMADI')")))
            ++vt[r.at("PLAKA").toString()];
        for (int i = 0; i < n; ++i)
            for (const auto& [kendi, satir] : say[size_t(i)].icerde)
                ++bench[satir];
        int k = 0;
        for (const auto& [p, m] : bench)
            if (vt[p] != m && k++ < 20)
                std::printf("  inside: %s %d for the bench, %d in the database: %s\n", qPrintable(p), m, vt[p],
                            qPrintable(p == QLatin1String("OKUNAMADI") ? QString() : o.durumlar(p)));
        for (const auto& [p, m] : vt)
            if (!bench.count(p) && k++ < 20)
                std::printf("  inside: %s %d in the database, none for the bench: %s\n", qPrintable(p), m,
                            qPrintable(o.durumlar(p)));
    }
    // Every set-aside reading keeps its picture (its journal file holds the
    // JPEG the box posted).
    int kenarKayit = 0, kenarResimli = 0;
    for (int i = 0; i < n; ++i) {
        const QDir d(o.istasyonlar[size_t(i)].program->file(QStringLiteral("TEMP/PtsKenarda")));
        for (const QString& ad : d.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
            ++kenarKayit;
            QFile f(d.filePath(ad.chopped(4) + QStringLiteral(".pts")));
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(QByteArray("\xFF\xD8\xFF\xFE", 4)))
                ++kenarResimli;
        }
    }

    std::printf("\n== the lane's promises ==\n");
    std::printf("cars at a closed barrier after their fault cleared: %d (readings without a barrier %d, lost unseen "
                "%d, entries set aside at a 15 s held row %d, held rows with no barrier %d); unread cars answered 200 "
                "with no row %d, set aside as another's double read %d (an unread car is paired with the next "
                "barrier: the car left without one is named in its place); readings not sent when the run "
                "stopped (unread cars held 6 s apart by the bench) %d\n",
                kayip + gorunmeyen + kenardaToplam + tutulanBekleyen, kayip, gorunmeyen, kenardaToplam, tutulanBekleyen,
                std::max(0, okunamayanGiris - okunamayanHareket), okunamayanKenarda, gonderilmedi);
    std::printf("barriers without a car: %d (doubled %d, beyond the movements %d, wrong lane %d)\n", cift + bosBariyer + yanlis,
                cift, bosBariyer, yanlis);
    std::printf("one movement per visit: plates let in twice %d, unread movements beyond the unread cars %d, misread "
                "returns (%d) not one movement %d, exit copies taken for a car %d, exits shown taken for a repeat %d\n",
                plakaFazla + ikiKez, okunamayanFazla, yanlisGiris, yanlisFazla, kopyaAraba, tekrarSanilan);
    std::printf("occupancy: cars inside for the bench %d, in the database %d (%s); all rows inside %d (warm-up cars "
                "and subscribers' cards besides)\n",
                icerdeBench, icerdeVt, icerdeVt == icerdeBench ? "equal" : "DIFFERENT", icerdeTum);
    std::printf("copies of unread readings sent again after the restart: %d\n", kopyaSayisi);
    std::printf("set-aside records %d, with their picture %d\n", kenarKayit, kenarResimli);

    // What a person would have had to click.
    int modal = 0;
    if (izleyici) {
        std::printf("\nmodal windows (looked at every display %d times):\n", izleyici->bakis());
        for (const soak::ModalPencere& m : izleyici->pencereler()) {
            ++modal;
            std::printf("  workstation %d: \"%s\" from %.1f s for %.1f s%s\n", m.istasyon, qPrintable(m.baslik),
                        double(m.ilk) / 1000, double(m.son - m.ilk + modalAralik) / 1000, m.acik ? ", still open" : "");
        }
        std::printf("  %d in all\nother windows shown besides the main window (looks seen at):\n", modal);
        for (const auto& [anahtar, sayi] : izleyici->gorulenler())
            std::printf("  workstation %d: \"%s\" %d\n", anahtar.first, qPrintable(anahtar.second), sayi);
    }
    const bool hatasiz = kayip == 0 && cift == 0 && yanlis == 0 && ikiKez == 0 && gorunmeyen == 0 &&
                         tekrarSanilan == 0 && otomatikCikan == 0 && bosPlaka == 0 && bosBariyer == 0 && modal == 0 &&
                         kopyaAraba == 0 && kenardaToplam == 0 && tutulanBekleyen == 0 && yanlisFazla == 0 &&
                         icerdeVt == icerdeBench && kenarResimli == kenarKayit;
    if (kartSayisi == 0)
        return hatasiz ? 0 : 1;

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
    for (const auto& r : o.satirlar(QStringLiteral("SELECT ARACDURUM, COUNT(*) N FROM HAREKET WHERE PLAKA LIKE :D "
                                                   "GROUP BY ARACDURUM"),
                                    {{QStringLiteral("D"), KartSeritleri::plakaDeseni()}}))
        std::printf("subscriber movements %s: %d\n", qPrintable(r.at("ARACDURUM").toString()), r.at("N").toInt());
    const auto kartIki = o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM (SELECT PLAKA FROM HAREKET WHERE PLAKA LIKE "
                                                   ":D GROUP BY PLAKA HAVING COUNT(*) > 1)"),
                                     {{QStringLiteral("D"), KartSeritleri::plakaDeseni()}});
    const int kartIkiKez = kartIki.empty() ? 0 : kartIki.front().at("N").toInt();
    std::printf("subscriber plates with more than one movement: %d\n", kartIkiKez);
    for (QProcess& p : kartovel) {
        p.kill();
        p.waitForFinished(10000);
    }
    return hatasiz && kartKayip == 0 && kartlar.cift == 0 &&
                   kartlar.yanlisSerit == 0 && kartIkiKez == 0
               ? 0
               : 1;
}
