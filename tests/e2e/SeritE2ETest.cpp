// A workstation's plate lanes never stop by themselves: a reading that
// cannot be carried out is set aside and the next one goes on, a repeated
// exit reading of a car that has just left is set aside, and exits that
// waited (behind a stall, a restart) follow one another at once. Each test
// is one workstation (the built Vandrel2) of a car park on the Firebird
// server with its plate box played here, nobody at the keyboard: a lane
// that waits for an operator stays stopped.
#include "tests/e2e/Otopark.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

using testsupport::bekle;

namespace {

class SeritE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.sunucuyuBaslat());
        ASSERT_TRUE(o.istemciEkle(true));
        ASSERT_TRUE(o.dinliyor(0));
    }

    e2e::Istasyon& istasyon() { return o.istasyonlar[0]; }

    // Waits until the box has received `n` barrier commands for `kamera`.
    bool bariyerler(int kamera, int n, int enFazlaMs = 60000) {
        return bekle([&] {
            o.al();
            return istasyon().bariyerler(kamera) >= n;
        }, enFazlaMs, 50);
    }

    int sayi(const QString& sql, const testsupport::SqlAlanlar& d = {}) {
        return o.satirlar(sql, d).front().at(QStringLiteral("N")).toInt();
    }

    // The movements of a plate as "state/state...", in key order.
    QString durumlar(const QString& plaka) {
        QStringList d;
        for (const auto& r : o.satirlar(QStringLiteral("SELECT ARACDURUM FROM HAREKET WHERE PLAKA=:P ORDER BY BLHRKKODU"),
                                        {{QStringLiteral("P"), plaka}}))
            d << r.at(QStringLiteral("ARACDURUM")).toString();
        return d.join(QLatin1Char('/'));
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

    e2e::Otopark o;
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
    // comes within two seconds, or "503".
    std::atomic<int> gonderilen{0}, alinan{0};
    std::atomic<bool> dur{false};
    std::thread kutu([&] {
        for (const QString& p : arabalar) {
            while (!dur) {
                ++gonderilen;
                const int d = e2e::kutuOkumasi(port, e2e::kCikis, p, QByteArray("\xFF\xD8\xFF\xD9", 4), 2000);
                if (d == 200)
                    break;
                QThread::msleep(100);
            }
            ++alinan;
            QThread::msleep(250);
        }
    });
    auto bitir = qScopeGuard([&] {
        ::kill(pid_t(pid), SIGCONT);
        dur = true;
        kutu.join();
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
    bitir.dismiss();
    kutu.join();
    std::printf("readings sent %d for %d cars; every car out %lld ms after the stall ended\n", gonderilen.load(),
                alinan.load(), yetisme);
    ASSERT_TRUE(hepsi) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_GT(gonderilen.load(), int(arabalar.size()));  // the box did send again
    bekle([] { return false; }, 1500, 20);
    o.al();
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), int(arabalar.size()))
        << istasyon().komutlar.join(" / ").toStdString();
    for (const QString& p : arabalar)
        EXPECT_EQ(durumlar(p), "O") << p.toStdString();
    EXPECT_EQ(sayi(QStringLiteral("SELECT COUNT(*) N FROM HAREKET")), int(arabalar.size()));
}

// Exits that queued behind an exit waiting for the operator (a car without
// an entry record) and are taken up again after a restart follow one
// another as fast as they are carried out, not one per display time of
// the exit before (3 s each).
TEST_F(SeritE2E, QueuedExitsAreCarriedOutOneAfterAnotherWithoutWaitingForTheDisplay) {
    const QStringList arabalar = plakalar("KUY", 15);
    iceriAl(arabalar);
    // No entry record: it waits for the operator, the others queue behind.
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 YOK 1")), 200);
    for (const QString& p : arabalar)
        ASSERT_EQ(o.okut(0, e2e::kCikis, p), 200);
    ASSERT_TRUE(bekle([&] { return gunluk(QStringLiteral("PtsOkuma"), QStringLiteral("*.pts")).isEmpty(); }, 30000, 50));
    o.al();
    ASSERT_EQ(istasyon().bariyerler(e2e::kCikis), 0);

    ASSERT_TRUE(istasyon().program->sinyalle(SIGKILL, 30000));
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
    EXPECT_EQ(durumlar(QStringLiteral("34 YOK 1")), "");
    o.al();
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), int(arabalar.size()));
}
