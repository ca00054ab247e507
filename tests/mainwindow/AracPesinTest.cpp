// Prepaid working: the entry takes the fee of the chosen tariff, the exit
// asks only for the difference to the daily price after a day.
#include "tests/mainwindow/AracAkisFixture.h"

using A = ui::Messages::Answer;

// Prepaid working is turned on here, and the two operator dialogs are replaced by stubs. The
// tariff choice always picks tariff 21 and the difference payment only records what it was asked.
// Each test steers the stubs' answers through the fields below.
class AracPesinTest : public AracAkisFixture {
protected:
    void SetUp() override {
        AracAkisFixture::SetUp();
        PesinCalisma = true;
        ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
        // Tariff 21 takes 15 on an hourly prepaid entry and 40 on a daily one, and the difference
        // after more than a day is 40 - 15 = 25.
        tarife(21, QStringLiteral("Peşin Otomobil"), {{"PESINUCRET", 15.0}, {"GUNLUK", 40.0}});
        // The stub counts its calls and always sets tariff 21. It takes the daily flag from
        // gunlukSec and returns pesinOnay, where false stands for a cancelled choice.
        f->Formlar.PesinGirisSec = [this](double& tarife, bool& gunluk) {
            ++pesinSoruldu;
            tarife = 21;
            gunluk = gunlukSec;
            return pesinOnay;
        };
        // Each difference asked for is appended with its plate, text and amount. The return value
        // says whether it was paid, and false is the refused case.
        f->Formlar.FarkUcretiAl = [this](const QString& plaka, const QString& aciklama, double tutar) {
            farklar.push_back({plaka, aciklama, tutar});
            return farkOdendi;
        };
    }
    struct Fark {
        QString plaka, aciklama;
        double tutar;
    };
    // The lambdas read these fields at call time, so a change made before plakaGir affects only
    // the entries that follow it.
    int pesinSoruldu = 0;
    bool gunlukSec = false;
    bool pesinOnay = true;
    bool farkOdendi = true;
    std::vector<Fark> farklar;
};

// The flags are left as set between entries. The third entry is still daily, but it is cancelled,
// so only the call count sees it: three asks.
TEST_F(AracPesinTest, EntryTakesThePrepaidOrDailyPriceOfTheChosenTariff) {
    plakaGir(QStringLiteral("34 ABC 12"));
    gunlukSec = true;
    plakaGir(QStringLiteral("06 XY 123"));
    pesinOnay = false;
    plakaGir(QStringLiteral("35 K 1000"));

    EXPECT_EQ(pesinSoruldu, 3);
    auto a = hareketler(QStringLiteral("34 ABC 12")).at(0);
    EXPECT_EQ(a["UCR_TURU"].toDouble(), 21.0);
    EXPECT_EQ(a["UCR_TURU_GUNLUK"].toInt(), 0);
    EXPECT_EQ(a["ODENEN"].toDouble(), 15.0);
    EXPECT_EQ(a["TOPLAMUCRET"].toDouble(), 15.0);
    EXPECT_EQ(a["ODEMETURU"].toInt(), 0);
    EXPECT_EQ(a["TUTARTURU"].toString(), "2");
    EXPECT_EQ(a["PESIN"].toInt(), 1);
    EXPECT_EQ(a["ARACDURUM"].toString(), "I");
    auto b = hareketler(QStringLiteral("06 XY 123")).at(0);
    EXPECT_EQ(b["UCR_TURU_GUNLUK"].toInt(), 1);
    EXPECT_EQ(b["ODENEN"].toDouble(), 40.0);
    // The cancelled tariff choice records nothing.
    EXPECT_TRUE(hareketler(QStringLiteral("35 K 1000")).empty());
}

TEST_F(AracPesinTest, DirectExitClosesTheEntryAtOnce) {
    ayar(QStringLiteral("DIREKTCIKIS"), 1);
    saatiKur(an(2024, 5, 17, 11, 30));
    plakaGir(QStringLiteral("34 ABC 12"));
    auto a = hareketler(QStringLiteral("34 ABC 12")).at(0);
    EXPECT_EQ(a["ARACDURUM"].toString(), "O");
    EXPECT_EQ(a["CIKISTARIHI"].toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(a["CIKISSAATI"].toTime(), QTime(11, 30));
    EXPECT_EQ(a["CIKAN"].toString(), "SYSDBA");
}

TEST_F(AracPesinTest, ExitAsksForTheDifferenceOnlyAfterMoreThanADay) {
    // Minutes between the entry and the program clock.
    struct Durum {
        const char* ad;
        int dakika;
        int gunluk;
        bool farkBekleniyor;
    };
    // With 1441 minutes an hourly entry is more than a day old and owes 40 - 15 = 25. Exactly 1440
    // minutes owes nothing, and a daily entry owes nothing even after three days.
    const Durum durumlar[] = {
        {"hourly, a day and a minute", 1441, 0, true},
        {"hourly, exactly a day", 1440, 0, false},
        {"daily, three days", 3 * 1440, 1, false},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        farklar.clear();
        // Each case gets its own plate (34 PS 100, 101, 102), so hareketler(plaka).at(0) reads
        // that case's row only.
        const QString plaka = QStringLiteral("34 PS %1").arg(100 + n++);
        const QDateTime giris = ProgramZamani.addSecs(-60 * d.dakika);
        iceridekiArac(plaka, giris,
                      {{"UCR_TURU", 21.0}, {"UCR_TURU_GUNLUK", d.gunluk}, {"ODENEN", 15.0}, {"PESIN", 1}});
        GirisBeklemeSayaci = 0;
        plakaGir(plaka);
        auto r = hareketler(plaka).at(0);
        EXPECT_EQ(r["ARACDURUM"].toString(), "O");
        EXPECT_EQ(r["CIKISTARIHI"].toDate(), ProgramTarihi);
        ASSERT_EQ(farklar.size(), d.farkBekleniyor ? 1u : 0u);
        if (d.farkBekleniyor) {
            EXPECT_EQ(farklar[0].plaka, plaka);
            EXPECT_EQ(farklar[0].aciklama, QStringLiteral("Peşin giriş fark ücreti"));
            EXPECT_DOUBLE_EQ(farklar[0].tutar, 25.0);
        }
    }
}

// After two days on the hourly tariff a difference is due. When it is refused, the row stays
// inside with no exit date or time and no relay pulse.
TEST_F(AracPesinTest, RefusedDifferencePutsTheVehicleBackInside) {
    farkOdendi = false;
    iceridekiArac(QStringLiteral("34 ABC 12"), ProgramZamani.addDays(-2),
                  {{"UCR_TURU", 21.0}, {"UCR_TURU_GUNLUK", 0}, {"ODENEN", 15.0}});
    plakaGir(QStringLiteral("34 ABC 12"));
    ASSERT_EQ(farklar.size(), 1u);
    auto r = hareketler(QStringLiteral("34 ABC 12")).at(0);
    EXPECT_EQ(r["ARACDURUM"].toString(), "I");
    EXPECT_TRUE(r["CIKISTARIHI"].isNull());
    EXPECT_TRUE(r["CIKISSAATI"].isNull());
    EXPECT_TRUE(paralelDegerleri().empty());
}

// A prepaid row stored with a half before amounts were kept at the site's
// precision (12,50 on a whole-lira site, shown and counted as 13): the
// difference is what brings the two rows to the daily price as they show,
// 31 - 13 = 18, not 18,50 rounded to 19 (13 + 19 = 32).
TEST_F(AracPesinTest, DifferenceOfAnOldPrepaidRowWithAHalfBringsTheStayToTheDailyPrice) {
    // Precision 0 takes effect only once the number formats are set again from the settings.
    ayar(QStringLiteral("HASSASIYET"), 0);
    dm->SayiFormatlariAyarla();
    tarife(22, QStringLiteral("Peşin Eski"), {{"PESINUCRET", 12.5}, {"GUNLUK", 31.0}});
    const QString plaka = QStringLiteral("34 PS 200");
    iceridekiArac(plaka, ProgramZamani.addSecs(-60 * 1441),
                  {{"UCR_TURU", 22.0}, {"UCR_TURU_GUNLUK", 0}, {"ODENEN", 12.5}, {"TOPLAMUCRET", 12.5}, {"PESIN", 1}});
    plakaGir(plaka);
    HassasiyetAyarla(2);
    ASSERT_EQ(farklar.size(), 1u);
    // This is an exact comparison because the expected amount is the whole number 31 - 13.
    EXPECT_EQ(farklar[0].tutar, 18.0);
}
