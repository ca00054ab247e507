// What a workstation's lanes set aside, seen from outside: the built
// Vandrel2 of a car park on the Firebird server with its plate box played
// here and nobody at the keyboard. A reading the database refuses and the
// repeats of a car that has just left are each kept for the operator (with
// lane, time, picture and a Turkish reason) in the store the list window
// reads, and a burst of repeats stops no car behind it.
#include "tests/e2e/Otopark.h"

#include "lanes/PtsKenarU.h"

#include <gtest/gtest.h>

#include <csignal>

using testsupport::bekle;

namespace {

class KenarE2E : public e2e::TekIstasyonE2E {
protected:
    QStringList gunluk() {
        return QDir(istasyon().program->file(QStringLiteral("TEMP/PtsOkuma"))).entryList({QStringLiteral("*.pts")},
                                                                                         QDir::Files);
    }
};

}  // namespace

TEST_F(KenarE2E, RefusedAndRepeatedReadingsAreKeptForTheOperatorAndABurstStopsNothing) {
    o.calistir(QStringLiteral("CREATE EXCEPTION E_KENAR_RED 'Bu araç bu otoparka alınmaz'"));
    o.calistir(QStringLiteral("CREATE TRIGGER T_KENAR_RED FOR HAREKET BEFORE INSERT AS BEGIN "
                              "IF (NEW.PLAKA = '34 RED 1') THEN EXCEPTION E_KENAR_RED; END"));
    // The workstation starts again to see the trigger.
    ASSERT_TRUE(istasyon().program->sinyalle(SIGKILL, 30000));
    ASSERT_TRUE(istasyon().program->baslat());
    ASSERT_TRUE(o.dinliyor(0));

    for (const char* p : {"34 TEK 1", "34 SON 1"})
        ASSERT_EQ(o.okut(0, e2e::kGiris1, QString::fromLatin1(p)), 200);
    ASSERT_TRUE(bariyerler(e2e::kGiris1, 2)) << istasyon().komutlar.join(" / ").toStdString();
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 TEK 1")), 200);
    ASSERT_TRUE(bariyerler(e2e::kCikis, 1));

    // The box sends the leaving car's reading again and again; a refused
    // entry in between; then the next car leaves.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 TEK 1")), 200) << i;
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 RED 1")), 200);
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 SON 1")), 200);
    ASSERT_TRUE(bariyerler(e2e::kCikis, 2, 60000)) << istasyon().komutlar.join(" / ").toStdString();
    ASSERT_TRUE(bekle([&] { return gunluk().isEmpty(); }, 30000, 50));
    bekle([] { return false; }, 1000, 20);
    o.al();
    EXPECT_EQ(istasyon().bariyerler(e2e::kCikis), 2) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_EQ(istasyon().bariyerler(e2e::kGiris1), 2) << istasyon().komutlar.join(" / ").toStdString();
    EXPECT_EQ(durumlar(QStringLiteral("34 TEK 1")), "O");
    EXPECT_EQ(durumlar(QStringLiteral("34 SON 1")), "O");
    EXPECT_EQ(durumlar(QStringLiteral("34 RED 1")), "");

    // Every one of them is in the store the operator's list reads.
    const TPtsKenar depo(istasyon().program->file(QStringLiteral("TEMP")));
    const QList<TPtsKenarKaydi> l = depo.Kayitlar();
    int tekrar = 0, red = 0;
    for (const TPtsKenarKaydi& k : l) {
        SCOPED_TRACE(k.Ad.toStdString());
        TClientPacket p;
        EXPECT_TRUE(depo.Okuma(k.Ad, p));
        EXPECT_FALSE(p.Jpeg.isEmpty());
        EXPECT_TRUE(k.Zaman.isValid());
        if (k.Plaka == QLatin1String("34 TEK 1")) {
            ++tekrar;
            EXPECT_EQ(k.Serit, 0);
            EXPECT_EQ(k.Kod, PtsKenarTekrarCikis);
            EXPECT_EQ(k.Neden, "Bu araç az önce çıkış yaptı. Tekrarlanan okuma kenara ayrıldı.");
        } else if (k.Plaka == QLatin1String("34 RED 1")) {
            ++red;
            EXPECT_EQ(k.Serit, 1);
            EXPECT_EQ(k.Kod, PtsKenarHata);
            EXPECT_EQ(k.Neden, "Veritabanı okumayı kabul etmedi: Bu araç bu otoparka alınmaz (E_KENAR_RED)");
            EXPECT_TRUE(k.Ayrinti.contains(QStringLiteral("T_KENAR_RED"))) << k.Ayrinti.toStdString();
        } else {
            ADD_FAILURE() << "unexpected record of " << k.Plaka.toStdString();
        }
    }
    EXPECT_EQ(tekrar, 30);
    EXPECT_EQ(red, 1);
}
