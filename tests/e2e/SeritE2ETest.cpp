// A workstation's plate lanes never stop by themselves: a reading that
// cannot be carried out is set aside and the next one goes on, a repeated
// exit reading of a car that has just left is set aside, and exits that
// waited (behind a stall, a restart) follow one another at once. Each test
// is one workstation (the built Vandrel2) of a car park on the Firebird
// server with its plate box played here, nobody at the keyboard: a lane
// that waits for an operator stays stopped.
#include "tests/e2e/Otopark.h"
#include "tests/support/Resim.h"
#include "lanes/PtsKenarU.h"
#include "vehicleflow/PtsIslemU.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using testsupport::bekle;

namespace {

class SeritE2E : public e2e::TekIstasyonE2E {
protected:

    int sayi(const QString& sql, const testsupport::SqlAlanlar& d = {}) {
        return o.satirlar(sql, d).front().at(QStringLiteral("N")).toInt();
    }


    // Cars let in at lane 1, one after another, each waited for.
    void iceriAl(const QStringList& plakalar) {
        const int once = istasyon().bariyerler(e2e::kGiris1);
        for (const QString& p : plakalar)
            ASSERT_EQ(o.okut(0, e2e::kGiris1, p), 200) << p.toStdString();
        ASSERT_TRUE(bariyerler(e2e::kGiris1, once + int(plakalar.size())))
            << istasyon().komutlar.join(" / ").toStdString();
    }

    QStringList gunluk(const QString& klasor, const QString& desen) {
        return QDir(istasyon().program->file(QStringLiteral("TEMP/") + klasor)).entryList({desen}, QDir::Files);
    }
};

QStringList plakalar(const char* on, int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("34 %1 %2").arg(QLatin1String(on)).arg(i);
    return l;
}

}  // namespace

// Rows put in by hand above the movement key generator: the next entry's
// key is already taken. The lane goes on, and every reading answered "200"
// ends as its own movement; after a restart with the generator put back
// behind the rows again, the same.
TEST_F(SeritE2E, AKeyGeneratorBehindTheRowsNeitherStopsTheLaneNorLosesAnAcceptedReading) {
    iceriAl({QStringLiteral("34 ONCE 1")});
    auto elleSatirlar = [&](const char* on) {
        const qint64 g = o.satirlar(QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 0) N FROM RDB$DATABASE"))
                             .front()
                             .at(QStringLiteral("N"))
                             .toLongLong();
        for (int k = 1; k <= 20; ++k)
            o.calistir(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, GIRISTARIHI, GIRISSAATI) "
                                      "VALUES (:K, :P, 'I', CURRENT_DATE, CURRENT_TIME)"),
                       {{QStringLiteral("K"), double(g + k)},
                        {QStringLiteral("P"), QStringLiteral("06 %1 %2").arg(QLatin1String(on)).arg(k)}});
    };
    elleSatirlar("ELLE");

    const QStringList yeni = plakalar("GEN", 10);
    iceriAl(yeni);
    for (const QString& p : yeni)
        EXPECT_EQ(durumlar(p), "I") << p.toStdString();
    EXPECT_EQ(sayi(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE PLAKA LIKE '06 ELLE %' AND ARACDURUM='I'")), 20);
    EXPECT_TRUE(gunluk(QStringLiteral("PtsOkuma"), QStringLiteral("*.pts")).isEmpty());
    EXPECT_TRUE(gunluk(QStringLiteral("PtsKenarda"), QStringLiteral("*.pts")).isEmpty());

    // Stopped, the generator put behind new rows again, started again.
    ASSERT_TRUE(istasyon().program->sinyalle(SIGKILL, 30000));
    elleSatirlar("YINE");
    ASSERT_TRUE(istasyon().program->baslat());
    ASSERT_TRUE(o.dinliyor(0));
    const QStringList sonra = plakalar("SONRA", 5);
    iceriAl(sonra);
    for (const QString& p : sonra)
        EXPECT_EQ(durumlar(p), "I") << p.toStdString();
    EXPECT_EQ(sayi(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE PLAKA LIKE '06 YINE %' AND ARACDURUM='I'")), 20);
}

// The database refuses one car (here a trigger of the site's own): that
// reading is set aside, kept with its reason and written to the error log,
// and the cars behind it go in without anyone at the keyboard.
TEST_F(SeritE2E, AReadingTheDatabaseRefusesIsSetAsideWithItsReasonAndTheCarsBehindItGoOn) {
    o.calistir(QStringLiteral("CREATE EXCEPTION E_SERIT_RED 'Bu araç bu otoparka alınmaz'"));
    o.calistir(QStringLiteral("CREATE TRIGGER T_SERIT_RED FOR HAREKET BEFORE INSERT AS BEGIN "
                              "IF (NEW.PLAKA = '34 RED 1') THEN EXCEPTION E_SERIT_RED; END"));
    // The workstation starts again to see the trigger.
    ASSERT_TRUE(istasyon().program->sinyalle(SIGKILL, 30000));
    ASSERT_TRUE(istasyon().program->baslat());
    ASSERT_TRUE(o.dinliyor(0));

    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 ONCE 1")), 200);
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 RED 1")), 200);
    const QStringList arkada = plakalar("ARKA", 3);
    for (const QString& p : arkada)
        ASSERT_EQ(o.okut(0, e2e::kGiris1, p), 200);
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 4)) << istasyon().komutlar.join(" / ").toStdString();
    for (const QString& p : arkada)
        EXPECT_EQ(durumlar(p), "I") << p.toStdString();
    EXPECT_EQ(durumlar(QStringLiteral("34 RED 1")), "");

    // Kept: out of the journal, into the set-aside folder with its reason.
    ASSERT_TRUE(bekle([&] { return gunluk(QStringLiteral("PtsOkuma"), QStringLiteral("*.pts")).isEmpty(); }, 20000, 50));
    const QStringList kenar = gunluk(QStringLiteral("PtsKenarda"), QStringLiteral("*.pts"));
    ASSERT_EQ(kenar.size(), 1);
    QFile neden(istasyon().program->file(QStringLiteral("TEMP/PtsKenarda/") + kenar[0].chopped(4) + ".txt"));
    ASSERT_TRUE(neden.open(QIODevice::ReadOnly));
    const QString metin = QString::fromUtf8(neden.readAll());
    EXPECT_TRUE(metin.startsWith(QStringLiteral("34 RED 1 : "))) << metin.toStdString();
    EXPECT_TRUE(metin.contains(QStringLiteral("E_SERIT_RED"))) << metin.toStdString();
    QFile hata(istasyon().program->file(QStringLiteral("err.txt")));
    ASSERT_TRUE(hata.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(hata.readAll()).contains(QStringLiteral("34 RED 1")));
}

// The camera reads a leaving car twice half a second apart, and the box
// sends the same reading again after a time-out: the car leaves once, no
// movement is written for the repeats, no barrier opens for them, and the
// next car's exit is not held up.
TEST_F(SeritE2E, ARepeatedExitReadingOfACarThatHasJustLeftIsSetAsideAndTheLaneGoesOn) {
    iceriAl({QStringLiteral("34 TEK 1"), QStringLiteral("34 TEK 2")});
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 TEK 1")), 200);
    bekle([] { return false; }, 500, 20);
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 TEK 1")), 200);
    ASSERT_TRUE(bariyerler(e2e::kCikis, 1));
    bekle([] { return false; }, 4000, 20);
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 TEK 1")), 200);
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 TEK 2")), 200);
    ASSERT_TRUE(bariyerler(e2e::kCikis, 2, 30000)) << istasyon().komutlar.join(" / ").toStdString();
    bekle([] { return false; }, 1500, 20);
    o.al();
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), 2) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_EQ(durumlar(QStringLiteral("34 TEK 1")), "O");
    EXPECT_EQ(durumlar(QStringLiteral("34 TEK 2")), "O");
    EXPECT_EQ(sayi(QStringLiteral("SELECT COUNT(*) N FROM HAREKET")), 2);
}

// A workstation stopped for 20 s (SIGSTOP) while cars leave: its box gets
// no answer, sends each reading again after its time-out, and the copies
// all arrive once the workstation runs again. Every car leaves once, with
// one barrier, and the lane is live again within seconds.
TEST_F(SeritE2E, AStalledWorkstationWhoseBoxSentEveryReadingAgainCatchesUpWithEachCarOnce) {
    const QStringList arabalar = plakalar("DUR", 12);
    iceriAl(arabalar);
    const qint64 pid = istasyon().program->program.processId();
    const quint16 port = istasyon().httpPort;

    // The box: one reading after another, each sent again when no answer
    // comes within two seconds, or "503". At the entry, three cars it
    // could not read, three seconds apart, each with a frame of its own and
    // sent (and sent again) on its own: behind the stall they reach the
    // program together.
    std::atomic<int> gonderilen{0}, alinan{0};
    std::atomic<bool> dur{false};
    auto gonder = [&](int kamera, const QString& p, const QByteArray& resim) {
        while (!dur) {
            ++gonderilen;
            if (e2e::kutuOkumasi(port, kamera, p, resim, 2000) == 200)
                return;
            QThread::msleep(100);
        }
    };
    std::thread kutu([&] {
        for (const QString& p : arabalar) {
            gonder(e2e::kCikis, p, QByteArray("\xFF\xD8\xFF\xD9", 4));
            ++alinan;
            QThread::msleep(250);
        }
    });
    const int girisOnce = istasyon().bariyerler(e2e::kGiris1);
    std::vector<std::thread> girisKutusu;
    for (int i = 0; i < 3; ++i)
        girisKutusu.emplace_back([&, i] {
            QThread::msleep(1500 + 3000 * i);
            gonder(e2e::kGiris1, QString(), testsupport::yaziliJpeg(QStringLiteral("OKUNAMADI %1").arg(i), QSize(160, 80)));
        });
    auto girislerBitti = [&] {
        for (std::thread& t : girisKutusu)
            t.join();
        girisKutusu.clear();
    };
    auto bitir = qScopeGuard([&] {
        ::kill(pid_t(pid), SIGCONT);
        dur = true;
        kutu.join();
        girislerBitti();
    });
    bekle([] { return false; }, 1000, 20);
    ASSERT_TRUE(istasyon().program->calisiyor());
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    bekle([] { return false; }, 20000, 50);
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0) << strerror(errno);
    QElapsedTimer t;
    t.start();
    const bool hepsi = bariyerler(e2e::kCikis, int(arabalar.size()), 120000);
    const qint64 yetisme = t.elapsed();
    // A box still sending (a reading never answered) stops here, and the
    // test fails below instead of waiting for it for good.
    const bool girisler = bariyerler(e2e::kGiris1, girisOnce + 3, 30000);
    bitir.dismiss();
    dur = true;
    kutu.join();
    girislerBitti();
    std::printf("readings sent %d for %d cars; every car out %lld ms after the stall ended\n", gonderilen.load(),
                alinan.load(), yetisme);
    ASSERT_TRUE(hepsi) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_GT(gonderilen.load(), int(arabalar.size()) + 3);  // the box did send again
    bekle([] { return false; }, 1500, 20);
    o.al();
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), int(arabalar.size()))
        << istasyon().komutlar.join(" / ").toStdString();
    for (const QString& p : arabalar)
        EXPECT_EQ(durumlar(p), "O") << p.toStdString();
    // Each unread car in, once: none taken for another's double read,
    // none for a car of its own resends.
    EXPECT_TRUE(girisler);
    EXPECT_EQ(istasyon().bariyerler(e2e::kGiris1), girisOnce + 3) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_EQ(sayi(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE PLAKA = 'OKUNAMADI' AND ARACDURUM = 'I'")), 3);
    EXPECT_EQ(sayi(QStringLiteral("SELECT COUNT(*) N FROM HAREKET")), int(arabalar.size()) + 3);
}

// Exits that queued behind an exit waiting for the operator (a car with a
// wash to pay for) and are taken up again after a restart, that car having
// been let out meanwhile at another desk, follow one another as fast as
// they are carried out, not one per display time of the exit before (3 s
// each).
TEST_F(SeritE2E, QueuedExitsAreCarriedOutOneAfterAnotherWithoutWaitingForTheDisplay) {
    const QStringList arabalar = plakalar("KUY", 15);
    iceriAl(arabalar);
    o.calistir(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, GIRISTARIHI, GIRISSAATI, ICYIKAMA) "
                              "VALUES (GEN_ID(HAREKET_GEN, 1), '34 YIK 1', 'I', CURRENT_DATE, CURRENT_TIME, '1')"));
    // A wash to pay: it waits for the operator, the others queue behind.
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 YIK 1")), 200);
    for (const QString& p : arabalar)
        ASSERT_EQ(o.okut(0, e2e::kCikis, p), 200);
    ASSERT_TRUE(bekle([&] { return gunluk(QStringLiteral("PtsOkuma"), QStringLiteral("*.pts")).isEmpty(); }, 30000, 50));
    o.al();
    ASSERT_EQ(istasyon().bariyerler(e2e::kCikis), 0);

    ASSERT_TRUE(istasyon().program->sinyalle(SIGKILL, 30000));
    o.calistir(QStringLiteral("UPDATE HAREKET SET ARACDURUM='O', CIKISTARIHI=CURRENT_DATE, CIKISSAATI=CURRENT_TIME "
                              "WHERE PLAKA='34 YIK 1'"));
    ASSERT_TRUE(istasyon().program->baslat());
    ASSERT_TRUE(bariyerler(e2e::kCikis, 1, 240000));
    QElapsedTimer t;
    t.start();
    const bool hepsi = bariyerler(e2e::kCikis, int(arabalar.size()), 120000);
    const qint64 sure = t.elapsed();
    std::printf("%lld exits after the first one in %lld ms\n", qlonglong(arabalar.size() - 1), sure);
    ASSERT_TRUE(hepsi) << istasyon().komutlar.join(" / ").toStdString();
    // One display time (3 s) for each would be 42 s.
    EXPECT_LT(sure, 15000);
    for (const QString& p : arabalar)
        EXPECT_EQ(durumlar(p), "O") << p.toStdString();
    EXPECT_EQ(durumlar(QStringLiteral("34 YIK 1")), "O");
    o.al();
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), int(arabalar.size()));
}

namespace {

// Two unread readings of one entry lane closer than this are one car: the
// rows that mean two cars leave this much between them.
constexpr int kGecisMs = PtsEnKisaGecisMs + 500;

// A camera's picture: different text, different bytes.
QByteArray resim(const QString& yazi) { return testsupport::yaziliJpeg(yazi, QSize(320, 240)); }

// A workstation on an X display of its own (Xvfb), so that every window it
// opens can be seen from outside: a box waiting for an answer is a window
// in the modal state.
class SeritDurumlariE2E : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(ekranAc());
        ASSERT_TRUE(o.sunucuyuBaslat());
        ASSERT_TRUE(o.istemciEkle(true, {}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                                             {QStringLiteral("DISPLAY"), ekran_}}));
        ASSERT_TRUE(o.dinliyor(0));
    }
    void TearDown() override {
        o.istasyonlar.clear();
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            xvfb_.waitForFinished(10000);
        }
    }

    // Starts Xvfb on a display number it picks itself.
    ::testing::AssertionResult ekranAc() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            return ::testing::AssertionFailure() << "Xvfb, xdotool and xprop are needed: run scripts/setup.sh";
        int fd[2];
        if (::pipe(fd) != 0)
            return ::testing::AssertionFailure() << "no pipe";
        xvfb_.setChildProcessModifier([w = fd[1]] { ::dup2(w, 3); });
        xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1366x768x24"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ::close(fd[1]);
        QByteArray no;
        char c = 0;
        while (::read(fd[0], &c, 1) == 1 && c != '\n')
            no += c;
        ::close(fd[0]);
        if (no.isEmpty())
            return ::testing::AssertionFailure() << "Xvfb did not start";
        ekran_ = QStringLiteral(":") + QString::fromLatin1(no);
        return ::testing::AssertionSuccess();
    }

    QString x(const QString& program, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ekran_);
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    // The titles of the workstation's windows in the modal state.
    QStringList modalPencereler() {
        QStringList l;
        const QString pid = QString::number(istasyon().program->program.processId());
        const QStringList idler =
            x(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                          pid, QStringLiteral("--name"), QString()})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : idler) {
            const QString p = x(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE"),
                                                           QStringLiteral("WM_NAME")});
            if (p.contains(QLatin1String("_NET_WM_STATE_MODAL")))
                l << p.trimmed();
        }
        return l;
    }

    e2e::Istasyon& istasyon() { return o.istasyonlar[0]; }
    int bariyer(int kamera) {
        o.al();
        return istasyon().bariyerler(kamera);
    }
    QString durumlar(const QString& plaka) { return o.durumlar(plaka); }
    // The plate of the exit on screen, as the workstation keeps it.
    QString ekrandakiCikis() {
        ini::IniFile ayar(istasyon().program->file(QStringLiteral("Data/Ini/vandrelayar.Ini")));
        return ayar.readString(QStringLiteral("MvStored"), QStringLiteral("PTSCIKISSONPLAKA"), QString());
    }
    void bekle(int ms) { testsupport::bekle([] { return false; }, ms, 20); }

    e2e::Otopark o;
    QProcess xvfb_;
    QString ekran_;
};

// One row of the lane's situations: what is read, then the barriers of the
// entry lane and the exit, the movements of its plates and the exit left
// on screen.
struct SeritSatiri {
    const char* ad;
    std::function<void(SeritDurumlariE2E&)> okumalar;
    int girisBariyeri;
    int cikisBariyeri;
    std::vector<std::pair<QString, QString>> hareketler;  // plate, "I/O..."
    QString ekrandaKalan;
};

}  // namespace

// The lane's situations one after another on one workstation with nobody
// at the keyboard. After every row: the barriers, the movements, and no
// modal window anywhere.
TEST_F(SeritDurumlariE2E, EveryRowEndsWithABarrierOrAPanelAndNeverWithABox) {
    const std::vector<SeritSatiri> satirlar = {
        {"three unread plates go in, as far apart as cars can pass",
         [](SeritDurumlariE2E& t) {
             for (int i = 0; i < 3; ++i) {
                 if (i > 0)
                     t.bekle(kGecisMs);
                 ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QString()), 200);
             }
         },
         3, 0, {{QStringLiteral("OKUNAMADI"), QStringLiteral("I/I/I")}}, QString()},
        {"a car leaves; the camera reads it twice half a second apart",
         [](SeritDurumlariE2E& t) {
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QStringLiteral("34 CIFT 1")), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kGiris1) >= 4; }, 60000,
                                                          "the entry barrier"));
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 CIFT 1")), 200);
             t.bekle(500);
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 CIFT 1")), 200);
         },
         4, 1, {{QStringLiteral("34 CIFT 1"), QStringLiteral("O")}}, QString()},
        {"it comes back in through a lane that does not read it and leaves again",
         [](SeritDurumlariE2E& t) {
             t.bekle(kGecisMs);
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QString()), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kGiris1) >= 5; }, 60000,
                                                          "the entry barrier"));
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 CIFT 1")), 200);
         },
         5, 1, {{QStringLiteral("34 CIFT 1"), QStringLiteral("O")}, {QStringLiteral("OKUNAMADI"), QStringLiteral("I/I/I/I")}},
         QStringLiteral("34 CIFT 1")},
        {"another car at the exit: the one on screen gives way",
         [](SeritDurumlariE2E& t) {
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QStringLiteral("34 ARKA 1")), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kGiris1) >= 6; }, 60000,
                                                          "the entry barrier"));
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 ARKA 1")), 200);
         },
         6, 2, {{QStringLiteral("34 ARKA 1"), QStringLiteral("O")}}, QString()},
        {"no entry record on screen across a restart",
         [](SeritDurumlariE2E& t) {
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("41 YOK 1")), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.ekrandakiCikis() == "41 YOK 1"; }, 30000,
                                                          "the exit on screen"));
             ASSERT_TRUE(t.o.istasyonlar[0].program->sinyalle(SIGKILL, 30000));
             ASSERT_TRUE(t.o.istasyonlar[0].program->baslat());
             ASSERT_TRUE(t.o.dinliyor(0));
             t.bekle(3000);
         },
         6, 2, {{QStringLiteral("41 YOK 1"), QString()}}, QStringLiteral("41 YOK 1")},
        // A repeat is told by what happened at the gate since, not by a
        // time: the lane's table test moves the clock past every window.
        {"the exit read again after the car left, nothing read between",
         [](SeritDurumlariE2E& t) {
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QStringLiteral("34 GEC 1")), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kGiris1) >= 7; }, 60000,
                                                          "the entry barrier"));
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 GEC 1")), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kCikis) >= 3; }, 60000,
                                                          "the exit barrier"));
             t.bekle(kGecisMs);
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 GEC 1")), 200);
         },
         7, 3, {{QStringLiteral("34 GEC 1"), QStringLiteral("O")}}, QString()},
        {"a camera reads an unread car twice 0.3 s apart: one car, one barrier",
         [](SeritDurumlariE2E& t) {
             t.bekle(kGecisMs);
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QString(), nullptr, 120000, resim(QStringLiteral("cift a"))), 200);
             t.bekle(300);
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QString(), nullptr, 120000, resim(QStringLiteral("cift b"))), 200);
         },
         8, 3, {{QStringLiteral("OKUNAMADI"), QStringLiteral("I/I/I/I/I")}}, QString()},
        {"the box resends an exit after an unread entry: no panel, no second movement, no late barrier",
         [](SeritDurumlariE2E& t) {
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QStringLiteral("34 HK 008")), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kGiris1) >= 9; }, 60000,
                                                          "the entry barrier"));
             const QByteArray cikis = resim(QStringLiteral("34 HK 008 cikis"));
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 HK 008"), nullptr, 120000, cikis), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kCikis) >= 4; }, 60000,
                                                          "the exit barrier"));
             t.bekle(kGecisMs);
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QString(), nullptr, 120000, resim(QStringLiteral("HK arkasi"))), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kGiris1) >= 10; }, 60000,
                                                          "the entry barrier"));
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 HK 008"), nullptr, 120000, cikis), 200);
         },
         10, 4,
         {{QStringLiteral("34 HK 008"), QStringLiteral("O")}, {QStringLiteral("OKUNAMADI"), QStringLiteral("I/I/I/I/I/I")}},
         QString()},
        {"an unread entry resent with its picture after a restart lets nobody in",
         [](SeritDurumlariE2E& t) {
             t.bekle(kGecisMs);
             const QByteArray giris = resim(QStringLiteral("yeniden baslat"));
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QString(), nullptr, 120000, giris), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kGiris1) >= 11; }, 60000,
                                                          "the entry barrier"));
             ASSERT_TRUE(t.o.istasyonlar[0].program->sinyalle(SIGKILL, 30000));
             ASSERT_TRUE(t.o.istasyonlar[0].program->baslat());
             ASSERT_TRUE(t.o.dinliyor(0));
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QString(), nullptr, 120000, giris), 200);
             t.bekle(3000);
         },
         11, 4, {{QStringLiteral("OKUNAMADI"), QStringLiteral("I/I/I/I/I/I/I")}}, QString()},
        {"a car back through an unread entry 14 s after its exit gets the panel, not a repeat",
         [](SeritDurumlariE2E& t) {
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QStringLiteral("34 DON 14")), 200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kGiris1) >= 12; }, 60000,
                                                          "the entry barrier"));
             QElapsedTimer cikis;
             cikis.start();
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 DON 14"), nullptr, 120000,
                                resim(QStringLiteral("34 DON 14 cikis"))),
                       200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kCikis) >= 5; }, 60000,
                                                          "the exit barrier"));
             t.bekle(int(std::max<qint64>(0, 14000 - cikis.elapsed())));
             ASSERT_EQ(t.o.okut(0, e2e::kGiris1, QString(), nullptr, 120000, resim(QStringLiteral("34 DON 14 geri"))),
                       200);
             ASSERT_TRUE(t.o.istasyonlar[0].program->bekle([&] { return t.bariyer(e2e::kGiris1) >= 13; }, 60000,
                                                          "the entry barrier"));
             ASSERT_EQ(t.o.okut(0, e2e::kCikis, QStringLiteral("34 DON 14"), nullptr, 120000,
                                resim(QStringLiteral("34 DON 14 yine"))),
                       200);
         },
         13, 5,
         {{QStringLiteral("34 DON 14"), QStringLiteral("O")}, {QStringLiteral("OKUNAMADI"), QStringLiteral("I/I/I/I/I/I/I/I")}},
         QStringLiteral("34 DON 14")},
    };
    for (const SeritSatiri& s : satirlar) {
        SCOPED_TRACE(s.ad);
        s.okumalar(*this);
        if (HasFatalFailure())
            return;
        bekle(2500);
        EXPECT_EQ(bariyer(e2e::kGiris1), s.girisBariyeri) << istasyon().komutlar.join(" / ").toStdString();
        EXPECT_EQ(bariyer(e2e::kCikis), s.cikisBariyeri) << istasyon().komutlar.join(" / ").toStdString();
        for (const auto& [plaka, beklenen] : s.hareketler)
            EXPECT_EQ(durumlar(plaka), beklenen) << plaka.toStdString();
        EXPECT_EQ(ekrandakiCikis(), s.ekrandaKalan);
        EXPECT_EQ(modalPencereler(), QStringList());
    }
    // Every reading set aside that came with a camera's picture keeps it
    // (the double read, the exit resent, the entry resent after the
    // restart), and one whose plate was not read says so on its first line.
    TPtsKenar depo(istasyon().program->file(QStringLiteral("TEMP")));
    int resimli = 0;
    for (const TPtsKenarKaydi& k : depo.Kayitlar()) {
        TClientPacket p;
        if (depo.Okuma(k.Ad, p) && !QImage::fromData(p.Jpeg, "JPG").isNull())
            ++resimli;
        QFile f(depo.Klasor() + QStringLiteral("/") + k.Ad + QStringLiteral(".txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << k.Ad.toStdString();
        EXPECT_FALSE(f.readLine().startsWith(" : ")) << k.Ad.toStdString();
    }
    EXPECT_GE(resimli, 3);
    // No movement with an empty plate, no barrier command for one.
    EXPECT_EQ(o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE PLAKA IS NULL OR TRIM(PLAKA) = ''"))
                  .front()
                  .at(QStringLiteral("N"))
                  .toInt(),
              0);
}
