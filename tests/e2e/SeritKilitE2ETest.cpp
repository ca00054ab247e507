// Nothing in a workstation's unattended flow waits for a click, and no car
// waits at a closed barrier once its fault is gone: a row that another
// connection holds for 15 s at an entry's confirmation or at an exit, and a
// subscriber card's exit with the plate check on. Each test is
// one workstation (the built Vandrel2) of a car park on the Firebird server
// with its plate box and card reader played here and nobody at the
// keyboard: a box the program opened would stop its lanes, so every car
// behind the fault must still get its barrier.
#include "tests/e2e/Otopark.h"
#include "tests/support/UdpTutan.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QUdpSocket>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <thread>

using testsupport::bekle;

namespace {

constexpr int kTutmaMs = 15000;
// The workstation leaves a reading to the operator once its row stays held
// this long (PTSTUTULMASANIYE, 120 s unless set): lowered here so that a
// hold past it costs half a minute. The 15 s holds stay well under it.
constexpr int kSinirSaniye = 18;
constexpr int kUzunTutmaMs = 30000;

// A second attachment, as an isql session: it changes the row of `plaka`
// (in the state given) as soon as the row is there, keeps its transaction
// open for `Ms`, then commits.
class SatirTutucu {
public:
    SatirTutucu(const db::ConnectParams& Baglanti, const QString& Plaka, const QString& Durum, int Ms) {
        is_ = std::thread([=, this] {
            db::Database vt;
            vt.setParams(Baglanti);
            vt.connect();
            db::Transaction tr(vt);
            tr.start();
            {
                db::Statement q(vt, &tr);
                q.prepare(QStringLiteral(
                    "UPDATE HAREKET SET ACIKLA='isql' WHERE PLAKA=:P AND ARACDURUM=:D"));
                q.setParam(QStringLiteral("P"), Plaka);
                q.setParam(QStringLiteral("D"), Durum);
                for (int i = 0; i < 3000 && !tutuyor_; ++i) {
                    q.execute();
                    tutuyor_ = q.rowsAffected() == 1;
                    if (!tutuyor_)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                q.close();
            }
            if (tutuyor_)
                std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
            tr.commit();
            vt.disconnect();
            bitti_ = true;
        });
    }
    ~SatirTutucu() {
        if (is_.joinable())
            is_.join();
    }
    bool tutuyor() const { return tutuyor_; }
    bool bitti() const { return bitti_; }

private:
    std::thread is_;
    std::atomic<bool> tutuyor_ = false, bitti_ = false;
};

class SeritKilitE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.sunucuyuBaslat());
        QUdpSocket s;
        ASSERT_TRUE(s.bind(QHostAddress::LocalHost, 0));
        kartPortu = s.localPort();
        s.close();
        // The plate check on, and subscribers stored as the camera reads
        // their plates (no blanks).
        o.calistir(QStringLiteral("UPDATE AYAR SET PLAKAKONTROL='1'"));
        for (int i = 1; i <= 3; ++i)
            o.calistir(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, KARTNO, AKTIF, PARKGIRISI, "
                                      "UYAR, ABONELIKBITIS) VALUES (:K, 'Ayşe', 'Yılmaz', :P, :C, '1', 3, 0, :B)"),
                       {{QStringLiteral("K"), double(i)},
                        {QStringLiteral("P"), QStringLiteral("34SB020%1").arg(i)},
                        {QStringLiteral("C"), QStringLiteral("KSB%1").arg(i)},
                        {QStringLiteral("B"), QDate::currentDate().addDays(30)}});
        ASSERT_TRUE(o.istemciEkle(true, {{"PTSTUTULMASANIYE", QString::number(kSinirSaniye)},
                                         {"OZELOKUYUCUKULLAN", "True"},
                                         {"OZELOKUYUCUPORT", QString::number(kartPortu)},
                                         {"OZELOKUYUGIRISID", "7"},
                                         {"OZELOKUYUCIKISID", "8"},
                                         {"OZELOKUYUCUDINLEMEADRESI", "127.0.0.1"}}));
        ASSERT_TRUE(o.dinliyor(0));
    }

    e2e::Istasyon& istasyon() { return o.istasyonlar[0]; }
    // The workstation's card port opens at the end of its start-up.
    bool kartPortuAcik() {
        return bekle([&] { return testsupport::udpTutuyor(istasyon().program->program.processId(), kartPortu); },
                     240000, 50);
    }

    // Waits until the box has received `n` barrier commands for `kamera`.
    bool bariyerler(int kamera, int n, int enFazlaMs = 60000) { return o.bariyerBekle(0, kamera, n, enFazlaMs); }
    QString durum(const QString& plaka, const char* alan = "ARACDURUM") {
        QStringList d;
        for (const auto& r : o.satirlar(QStringLiteral("SELECT %1 X FROM HAREKET WHERE PLAKA=:P ORDER BY BLHRKKODU")
                                            .arg(QLatin1String(alan)),
                                        {{QStringLiteral("P"), plaka}}))
            d << r.at(QStringLiteral("X")).toString();
        return d.join(QLatin1Char('/'));
    }
    void kart(const QString& okuyucu, const QString& kartNo) {
        QUdpSocket ajan;
        ajan.bind(QHostAddress::LocalHost, 0);
        ajan.writeDatagram(text::toCp1254(QStringLiteral("CIHAZID=") + okuyucu + QStringLiteral(";KARTID=") + kartNo),
                           QHostAddress::LocalHost, kartPortu);
        ajan.waitForBytesWritten(1000);
    }
    QStringList kenarda() {
        return QDir(istasyon().program->file(QStringLiteral("TEMP/PtsKenarda"))).entryList({"*.txt"}, QDir::Files);
    }

    e2e::Otopark o;
    quint16 kartPortu = 0;
};

}  // namespace

// An isql-like session holds the pending row of the car in front for 15 s
// at its automatic confirmation: the cars behind it go in meanwhile, and
// the one in front, still at its barrier, goes in by itself within seconds
// of the row coming free (no box, nothing set aside), dated when it was
// read.
TEST_F(SeritKilitE2E, ARowHeldAtTheConfirmationHoldsNoCarBehindItAndItsCarGoesInOnceFree) {
    SatirTutucu tutucu(o.vtParams(), QStringLiteral("34 KLT 1"), QStringLiteral("B"), kTutmaMs);
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 KLT 1")), 200);
    ASSERT_TRUE(bekle([&] { return tutucu.tutuyor(); }, 20000, 10));
    const QString okundu = o.satirlar(QStringLiteral("SELECT GIRISSAATI S FROM HAREKET WHERE PLAKA='34 KLT 1'"))
                               .front()
                               .at(QStringLiteral("S"))
                               .toTime()
                               .toString(QStringLiteral("hh:mm:ss"));
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 ARK %1").arg(i)), 200);
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 3, kTutmaMs - 2000)) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_FALSE(tutucu.bitti());
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(durum(QStringLiteral("34 ARK %1").arg(i)), "I") << i;
    ASSERT_TRUE(bekle([&] { return tutucu.bitti(); }, 30000, 50));
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 4, 8000)) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_EQ(durum(QStringLiteral("34 KLT 1")), "I");
    EXPECT_EQ(durum(QStringLiteral("34 KLT 1"), "PTS_DURUM"), "2");
    EXPECT_EQ(o.satirlar(QStringLiteral("SELECT GIRISSAATI S FROM HAREKET WHERE PLAKA='34 KLT 1'"))
                  .front()
                  .at(QStringLiteral("S"))
                  .toTime()
                  .toString(QStringLiteral("hh:mm:ss")),
              okundu);
    EXPECT_TRUE(kenarda().isEmpty()) << kenarda().join(" ").toStdString();
    // A car read after the lock is let in as usual.
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 SON 1")), 200);
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 5));
    bekle([] { return false; }, 1500, 50);
    o.al();
    EXPECT_EQ(istasyon().bariyerler(e2e::kGiris1), 5) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_TRUE(istasyon().program->calisiyor());
}

// The row of a car inside is held for 15 s when it is read at the exit:
// the car stays at its barrier, on screen, with the car behind it queued;
// once the row is free it leaves by itself, priced and dated when it was
// read, and the car behind follows. No box, nothing set aside.
// Then rows held past the limit, at an entry's confirmation and at an exit
// at once: both readings are set aside for the operator with nothing
// written (the entry stays pending, the car inside), the cars behind go
// on, and neither is carried out by itself when the rows come free.
TEST_F(SeritKilitE2E, ARowHeldAtAnExitIsCarriedOutOnceFreeAndOnlyAHoldPastTheLimitIsLeftToTheOperator) {
    for (const char* p : {"34 CKL 1", "34 CKA 1"})
        ASSERT_EQ(o.okut(0, e2e::kGiris1, QString::fromLatin1(p)), 200);
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 2));
    SatirTutucu tutucu(o.vtParams(), QStringLiteral("34 CKL 1"), QStringLiteral("I"), kTutmaMs);
    ASSERT_TRUE(bekle([&] { return tutucu.tutuyor(); }, 20000, 10));
    const QTime okuma = QTime::currentTime();
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 CKL 1")), 200);
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 CKA 1")), 200);
    // Nothing leaves while the row is held (looked at a few seconds before
    // it comes free).
    bekle([] { return false; }, kTutmaMs - 5000, 50);
    o.al();
    EXPECT_FALSE(tutucu.bitti());
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), 0) << istasyon().komutlar.join(" / ").toStdString();
    ASSERT_TRUE(bekle([&] { return tutucu.bitti(); }, 30000, 50));
    ASSERT_TRUE(bariyerler(e2e::kCikis, 2, 10000)) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_EQ(durum(QStringLiteral("34 CKL 1")), "O");
    EXPECT_EQ(durum(QStringLiteral("34 CKA 1")), "O");
    const QTime cikis = o.satirlar(QStringLiteral("SELECT CIKISSAATI S FROM HAREKET WHERE PLAKA='34 CKL 1'"))
                            .front()
                            .at(QStringLiteral("S"))
                            .toTime();
    EXPECT_LT(std::abs(okuma.secsTo(cikis)), 3) << cikis.toString().toStdString();
    EXPECT_TRUE(kenarda().isEmpty()) << kenarda().join(" ").toStdString();
    bekle([] { return false; }, 1500, 50);
    o.al();
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), 2) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_TRUE(istasyon().program->calisiyor());

    // Past the limit.
    for (const char* p : {"34 CKU 1", "34 CKA 2"})
        ASSERT_EQ(o.okut(0, e2e::kGiris1, QString::fromLatin1(p)), 200);
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 4));
    SatirTutucu cikisTutucu(o.vtParams(), QStringLiteral("34 CKU 1"), QStringLiteral("I"), kUzunTutmaMs);
    ASSERT_TRUE(bekle([&] { return cikisTutucu.tutuyor(); }, 20000, 10));
    SatirTutucu girisTutucu(o.vtParams(), QStringLiteral("34 KLU 1"), QStringLiteral("B"), kUzunTutmaMs);
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 KLU 1")), 200);
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 CKU 1")), 200);
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 CKA 2")), 200);
    ASSERT_TRUE(bekle([&] { return girisTutucu.tutuyor(); }, 20000, 10));
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 ARU 1")), 200);
    // The car behind at the exit leaves once the held one is set aside,
    // while its row is still held.
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 5, 10000)) << istasyon().komutlar.join(" / ").toStdString();
    ASSERT_TRUE(bariyerler(e2e::kCikis, 3, kUzunTutmaMs - 2000)) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_FALSE(cikisTutucu.bitti());
    EXPECT_EQ(durum(QStringLiteral("34 CKA 2")), "O");
    ASSERT_TRUE(bekle([&] { return cikisTutucu.bitti() && girisTutucu.bitti(); }, 30000, 50));
    // Free now: still nothing done by itself.
    bekle([] { return false; }, 4000, 50);
    o.al();
    EXPECT_EQ(istasyon().bariyerler(e2e::kGiris1), 5) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), 3) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_EQ(durum(QStringLiteral("34 KLU 1")), "B");
    EXPECT_EQ(durum(QStringLiteral("34 CKU 1")), "I");
    EXPECT_EQ(durum(QStringLiteral("34 ARU 1")), "I");
    // Both wait among the readings set aside, for the operator to hand back.
    EXPECT_EQ(kenarda().size(), 2) << kenarda().join(" ").toStdString();
    EXPECT_TRUE(istasyon().program->calisiyor());
}

// Subscribers stored as the camera reads their plates, the plate check on:
// their cards let them in and out without the typed-plate question (which
// would stand open with nobody to answer it).
TEST_F(SeritKilitE2E, CardExitsWithThePlateCheckOnAskNothing) {
    ASSERT_TRUE(kartPortuAcik());
    for (int i = 1; i <= 3; ++i)
        kart(QStringLiteral("7"), QStringLiteral("KSB%1").arg(i));
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 3)) << istasyon().komutlar.join(" / ").toStdString();
    for (int i = 1; i <= 3; ++i)
        kart(QStringLiteral("8"), QStringLiteral("KSB%1").arg(i));
    ASSERT_TRUE(bariyerler(e2e::kCikis, 3, 30000)) << istasyon().komutlar.join(" / ").toStdString();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(durum(QStringLiteral("34SB020%1").arg(i)), "O") << i;
    // The lanes are still live.
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 SON 2")), 200);
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 4));
}

// A subscriber whose subscription ended yesterday comes in by the camera
// and presents the card at the exit reader: no box stops the workstation.
// The card's car waits on the exit panel for the operator (no barrier, the
// row inside), and a box entry and a card entry presented meanwhile get
// their barriers.
TEST_F(SeritKilitE2E, AnEndedSubscribersCardExitOpensNoBoxAndHoldsNoLane) {
    // A stay that costs something: the car waits on the panel for F8 / F9.
    o.calistir(QStringLiteral("UPDATE AYARUCRET SET UCRET1=50"));
    o.calistir(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, KARTNO, AKTIF, PARKGIRISI, UYAR, "
                              "ABONELIKBITIS) VALUES (9, 'Ali', 'Kaya', '34SE0003', 'KE000003', '1', 3, 0, :B)"),
               {{QStringLiteral("B"), QDate::currentDate().addDays(-1)}});
    ASSERT_TRUE(kartPortuAcik());
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34SE0003")), 200);
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 1)) << istasyon().komutlar.join(" / ").toStdString();
    ASSERT_TRUE(bekle([&] { return durum(QStringLiteral("34SE0003")) == "I"; }, 20000, 50));

    kart(QStringLiteral("8"), QStringLiteral("KE000003"));
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 ARK 9")), 200);
    kart(QStringLiteral("7"), QStringLiteral("KSB1"));
    // Nobody is at the keyboard: a lane held by a box would stay held, so a
    // loaded machine's slowness is no reason to give up early.
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 3)) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_EQ(durum(QStringLiteral("34 ARK 9")), "I");
    EXPECT_EQ(durum(QStringLiteral("34SB0201")), "I");
    // The ended subscriber's car is the operator's: still inside, no exit
    // barrier.
    bekle([] { return false; }, 1000, 50);
    o.al();
    EXPECT_EQ(durum(QStringLiteral("34SE0003")), "I");
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), 0) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_TRUE(istasyon().program->calisiyor());
}
