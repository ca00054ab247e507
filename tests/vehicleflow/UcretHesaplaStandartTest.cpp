// The standard fee calculation against tariff rows in a real database. Every
// expected fee was worked out by hand from the tariff rules; the comment
// beside it shows the working (D whole days, L left-over in the tariff's
// unit).
#include "tests/vehicleflow/UcretHesaplaFixture.h"

namespace {

class UcretHesaplaStandart : public UcretHesaplaFixture {
protected:
    void tarifeler() {
        // 1: hour bands up to 1 h 5, up to 3 h 10, up to 24 h 20; day 30.
        anaTarife(1, {{"BITIS1", 1.0}, {"UCRET1", 5.0}, {"BITIS2", 3.0}, {"UCRET2", 10.0},
                      {"BITIS3", 24.0}, {"UCRET3", 20.0}, {"GUNLUK", 30.0}});
        // 2: as 1, but the last band ends at 12 h.
        anaTarife(2, {{"BITIS1", 1.0}, {"UCRET1", 5.0}, {"BITIS2", 3.0}, {"UCRET2", 10.0},
                      {"BITIS3", 12.0}, {"UCRET3", 20.0}, {"GUNLUK", 30.0}});
        // 3: the first band is priced 0.
        anaTarife(3, {{"BITIS1", 2.0}, {"UCRET1", 0.0}, {"BITIS2", 5.0}, {"UCRET2", 8.0}, {"GUNLUK", 30.0}});
        // 4: bands out of order, one with no bound.
        anaTarife(4, {{"BITIS1", 6.0}, {"UCRET1", 15.0}, {"BITIS2", 2.0}, {"UCRET2", 4.0}, {"BITIS3", 0.0},
                      {"UCRET3", 1.0}, {"BITIS4", 12.0}, {"UCRET4", 25.0}, {"GUNLUK", 40.0}});
        // 5: fixed fee 3.
        anaTarife(5, {{"BITIS1", 24.0}, {"UCRET1", 7.0}, {"GUNLUK", 50.0}, {"SABIT_PARK_UCRETI", 3.0}});
        // 6: minute bands up to 30 min 2, 90 min 6, 1440 min 12; day 20.
        anaTarife(6, {{"SAATDAKIKA", QStringLiteral("1")}, {"BITIS1", 30.0}, {"UCRET1", 2.0}, {"BITIS2", 90.0},
                      {"UCRET2", 6.0}, {"BITIS3", 1440.0}, {"UCRET3", 12.0}, {"GUNLUK", 20.0}});
        // 7: calendar days only; day 25, fixed fee 5.
        anaTarife(7, {{"SURE_HESABINI_SAATSIZYAP", 1}, {"GUNLUK", 25.0}, {"SABIT_PARK_UCRETI", 5.0},
                      {"BITIS1", 24.0}, {"UCRET1", 9.0}});
        // 8: discount after 1 month, days then at 50 % of 10.
        anaTarife(8, {{"GUNLUK", 10.0}, {"IND_UYGULA", 1}, {"IND_BASLAMA_SURESI", 1}, {"IND_ORANI", 50.0}});
        // 9: as 8 with a fixed fee 4 and a band.
        anaTarife(9, {{"GUNLUK", 10.0}, {"IND_UYGULA", 1}, {"IND_BASLAMA_SURESI", 1}, {"IND_ORANI", 50.0},
                      {"SABIT_PARK_UCRETI", 4.0}, {"BITIS1", 24.0}, {"UCRET1", 3.0}});
        // 10: discount from the first day, 50 % of 0.25 (half cents).
        anaTarife(10, {{"GUNLUK", 0.25}, {"IND_UYGULA", 1}, {"IND_BASLAMA_SURESI", 0}, {"IND_ORANI", 50.0}});
        // 11: a negative start month counts as 0; 80 % of 10.
        anaTarife(11, {{"GUNLUK", 10.0}, {"IND_UYGULA", 1}, {"IND_BASLAMA_SURESI", -2}, {"IND_ORANI", 80.0}});
        // 12: a negative rate; fixed fee 6.
        anaTarife(12, {{"GUNLUK", 10.0}, {"IND_UYGULA", 1}, {"IND_BASLAMA_SURESI", 0}, {"IND_ORANI", -50.0},
                       {"SABIT_PARK_UCRETI", 6.0}});
        // 13: tiers days 0-3 at 20, 3-7 at 15, 7-open at 10, tier 4 at 5;
        // band up to 24 h 12. T1 = 3, T2 = 4, T3 = 99999 - 7, T4 = 999999.
        anaTarife(13, {{"HESAPLAMA_TURU", 2}, {"GUN1", 0}, {"GUN1_1", 3}, {"GUN2_1", 7}, {"GUN3_1", 0},
                       {"GUN_YUZDE1", 20.0}, {"GUN_YUZDE2", 15.0}, {"GUN_YUZDE3", 10.0}, {"GUN_YUZDE4", 5.0},
                       {"BITIS1", 24.0}, {"UCRET1", 12.0}});
        // 14: the tiers of 13 with a band only up to 4 h, priced 6.
        anaTarife(14, {{"HESAPLAMA_TURU", 2}, {"GUN1", 0}, {"GUN1_1", 3}, {"GUN2_1", 7}, {"GUN3_1", 0},
                       {"GUN_YUZDE1", 20.0}, {"GUN_YUZDE2", 15.0}, {"GUN_YUZDE3", 10.0}, {"GUN_YUZDE4", 5.0},
                       {"BITIS1", 4.0}, {"UCRET1", 6.0}});
        // 15: a free first tier of 2 days, then 8, 6, 4; band up to 3 h 1.
        // T1 = 2, T2 = 3.
        anaTarife(15, {{"HESAPLAMA_TURU", 2}, {"GUN1", 0}, {"GUN1_1", 2}, {"GUN2_1", 5}, {"GUN3_1", 0},
                       {"GUN_YUZDE1", 0.0}, {"GUN_YUZDE2", 8.0}, {"GUN_YUZDE3", 6.0}, {"GUN_YUZDE4", 4.0},
                       {"BITIS1", 3.0}, {"UCRET1", 1.0}});
        // 16: one day in each of tiers 1 to 3 (40, 30, 20), then 10; no
        // bands. T1 = T2 = T3 = 1, T4 = 999996.
        anaTarife(16, {{"HESAPLAMA_TURU", 2}, {"GUN1", 0}, {"GUN1_1", 1}, {"GUN2_1", 2}, {"GUN3_1", 3},
                       {"GUN_YUZDE1", 40.0}, {"GUN_YUZDE2", 30.0}, {"GUN_YUZDE3", 20.0}, {"GUN_YUZDE4", 10.0}});
        // 17: tier bounds out of order: T1 = 5, T2 = 3 - 5 = -2 (never
        // used), T3 = 99999 - 3.
        anaTarife(17, {{"HESAPLAMA_TURU", 2}, {"GUN1", 0}, {"GUN1_1", 5}, {"GUN2_1", 3}, {"GUN3_1", 0},
                       {"GUN_YUZDE1", 10.0}, {"GUN_YUZDE2", 20.0}, {"GUN_YUZDE3", 30.0}, {"GUN_YUZDE4", 40.0}});
        // 18: unknown kind of pricing; 19: unknown kind of tariff.
        anaTarife(18, {{"HESAPLAMA_TURU", 3}, {"GUNLUK", 30.0}, {"BITIS1", 24.0}, {"UCRET1", 20.0}});
        anaTarife(19, {{"DETAY_KULLAN", 0}, {"GUNLUK", 30.0}, {"BITIS1", 24.0}, {"UCRET1", 20.0}});
        // 20: the bands of 1 as a dated tariff that has no version yet.
        anaTarife(20, {{"DETAY_KULLAN", 2}, {"BITIS1", 1.0}, {"UCRET1", 5.0}, {"BITIS2", 3.0}, {"UCRET2", 10.0},
                       {"BITIS3", 24.0}, {"UCRET3", 20.0}, {"GUNLUK", 30.0}});
        // 21: calendar days with the discount, fixed fee 2.
        anaTarife(21, {{"SURE_HESABINI_SAATSIZYAP", 1}, {"GUNLUK", 10.0}, {"IND_UYGULA", 1},
                       {"IND_BASLAMA_SURESI", 1}, {"IND_ORANI", 50.0}, {"SABIT_PARK_UCRETI", 2.0}});
    }
};

TEST_F(UcretHesaplaStandart, HandWorkedFees) {
    tarifeler();
    const UcretDurumu durumlar[] = {
        // Hour bands
        {"40 min: L 0.67 in band 1", 1, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 8, 40), 5},
        {"26 h 30 min: D 1 = 30, L 2.5 in band 2 = 10", 1, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 10, 30), 40},
        {"exactly 24 h: D 1 = 30, no left-over", 1, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 8, 0), 30},
        {"24 h 0 min 59 s: 30 + band 1", 1, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 8, 0, 59), 35},
        {"1 h exactly sits on band 1's bound", 1, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 9, 0), 5},
        {"1 h 0 min 1 s is past band 1: band 2", 1, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 9, 0, 1), 10},
        {"milliseconds dropped: 24 h 0.9 s is 24 h", 1, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 8, 0, 0, 900), 30},
        {"exit earlier on the same day: 0", 1, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 7, 0), 0},
        {"exit on an earlier day: 0", 1, an(2024, 6, 11, 8, 0), an(2024, 6, 10, 9, 0), 0},
        {"13 h beyond the 12 h band: GUNLUK", 2, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 21, 0), 30},
        {"2 days 13 h: 2 x 30 + GUNLUK 30", 2, an(2024, 6, 10, 8, 0), an(2024, 6, 12, 21, 0), 90},
        // A band priced 0 falls back to the daily price
        {"1 h in the band priced 0: GUNLUK", 3, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 9, 0), 30},
        {"4 h in band 2", 3, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 12, 0), 8},
        {"1 day 1 h: 30 + GUNLUK for the 0 band", 3, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 9, 0), 60},
        // Bands out of order: first match in index order
        {"1.5 h: band 1 (up to 6) before band 2 (up to 2)", 4, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 9, 30), 15},
        {"8 h: bands 1, 2 too short, 3 has no bound: band 4", 4, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 16, 0), 25},
        {"13 h: no band: GUNLUK", 4, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 21, 0), 40},
        // Fixed fee only with a whole day
        {"5 h: band 7, no fixed fee without a day", 5, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 13, 0), 7},
        {"1 day 2 h: 50 + 3 + 7", 5, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 10, 0), 60},
        {"48 h: 2 x 50 + 3", 5, an(2024, 6, 10, 8, 0), an(2024, 6, 12, 8, 0), 103},
        // Minute tariff
        {"20 min: L 20 in band 1", 6, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 8, 20), 2},
        {"25 h 10 min: 20 + L 70 in band 2", 6, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 9, 10), 26},
        {"1 day 90 min: 20 + L 90 on band 2's bound", 6, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 9, 30), 26},
        {"1 day 23 h 30 min: 20 + L 1410 in band 3", 6, an(2024, 6, 10, 8, 0), an(2024, 6, 12, 7, 30), 32},
        // Calendar days
        {"calendar: same date: 0", 7, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 22, 0), 0},
        {"calendar: 23:00 to 01:00: D 1 = 25 + 5", 7, an(2024, 6, 10, 23, 0), an(2024, 6, 11, 1, 0), 30},
        {"calendar: 10th 08:00 to 13th 07:00: D 3 = 75 + 5", 7, an(2024, 6, 10, 8, 0), an(2024, 6, 13, 7, 0), 80},
        {"calendar: exit 3 dates before the entry still counts 3", 7, an(2024, 6, 13, 8, 0), an(2024, 6, 10, 9, 0),
         80},
        // Discount (IND_ORANI is the share charged)
        {"discount, leap year: 31 d x 10 + 24 d x 5", 8, an(2024, 1, 15, 9, 0), an(2024, 3, 10, 17, 0), 430},
        {"discount, common year: 31 d x 10 + 23 d x 5", 8, an(2023, 1, 15, 9, 0), an(2023, 3, 10, 17, 0), 425},
        {"31 Jan + 1 month = 29 Feb 2024: 29 x 10 + 5 x 5", 8, an(2024, 1, 31, 10, 0), an(2024, 3, 5, 10, 0), 315},
        {"31 Jan + 1 month = 28 Feb 2023: 28 x 10 + 5 x 5", 8, an(2023, 1, 31, 10, 0), an(2023, 3, 5, 10, 0), 305},
        {"discount not reached: D 3 x 10, left-over not charged", 8, an(2024, 3, 1, 8, 0), an(2024, 3, 4, 14, 0),
         30},
        {"discount start on the exit date: D 31 x 10", 8, an(2024, 1, 15, 8, 0), an(2024, 2, 15, 10, 0), 310},
        {"discount not reached, 5 h: fixed fee only", 9, an(2024, 3, 1, 8, 0), an(2024, 3, 1, 13, 0), 4},
        {"discount: 31 x 10 + 2 x 5 + fixed 4", 9, an(2024, 3, 1, 8, 0), an(2024, 4, 3, 8, 0), 324},
        {"discount, clock set back: fixed fee only", 9, an(2024, 3, 5, 8, 0), an(2024, 3, 4, 8, 0), 4},
        {"1 discounted day: 0.125 rounds to 0.12 (even)", 10, an(2024, 3, 1, 8, 0), an(2024, 3, 2, 8, 0), 0.12},
        {"3 discounted days: 0.375 rounds to 0.38 (even)", 10, an(2024, 3, 1, 8, 0), an(2024, 3, 4, 8, 0), 0.38},
        {"5 discounted days: 0.625 rounds to 0.62 (even)", 10, an(2024, 3, 1, 8, 0), an(2024, 3, 6, 8, 0), 0.62},
        {"negative months count as 0: 10 d x 8", 11, an(2024, 3, 1, 8, 0), an(2024, 3, 11, 8, 0), 80},
        {"negative rate: -10 becomes 0, + fixed 6", 12, an(2024, 3, 1, 8, 0), an(2024, 3, 3, 8, 0), 6},
        {"calendar + discount: 23:00 to 01:00 is D 1 = 10 + 2", 21, an(2024, 3, 1, 23, 0), an(2024, 3, 2, 1, 0),
         12},
        {"calendar + discount: 29 x 10 + 2 x 5 + 2", 21, an(2024, 1, 31, 23, 0), an(2024, 3, 2, 1, 0), 302},
        // Tiers
        {"tiers 5 d 6 h: 3 x 20 + 2 x 15 + band 12", 13, an(2024, 6, 1, 8, 0), an(2024, 6, 6, 14, 0), 102},
        {"tiers 10 d: 3 x 20 + 4 x 15 + 3 x 10", 13, an(2024, 6, 1, 8, 0), an(2024, 6, 11, 8, 0), 150},
        {"tiers 3 d: 3 x 20", 13, an(2024, 6, 1, 8, 0), an(2024, 6, 4, 8, 0), 60},
        {"tiers 2 h: no day, band 12", 13, an(2024, 6, 1, 8, 0), an(2024, 6, 1, 10, 0), 12},
        {"tiers 6 h beyond the bands, no day: 0", 14, an(2024, 6, 1, 8, 0), an(2024, 6, 1, 14, 0), 0},
        {"tiers 1 d 6 h: 20 + unpriced left-over at P 15", 14, an(2024, 6, 1, 8, 0), an(2024, 6, 2, 14, 0), 35},
        {"tiers 3 h: band 6", 14, an(2024, 6, 1, 8, 0), an(2024, 6, 1, 11, 0), 6},
        {"free tier covers C 2: left-over free too", 15, an(2024, 6, 1, 8, 0), an(2024, 6, 2, 18, 0), 0},
        {"free tier shorter than C 3: left-over at P 8", 15, an(2024, 6, 1, 8, 0), an(2024, 6, 3, 18, 0), 8},
        {"free tier: 2 x 0 + 1 x 8 + band 1", 15, an(2024, 6, 1, 8, 0), an(2024, 6, 4, 9, 0), 9},
        {"tiers 6 d 5 h: 40 + 30 + 20 + 3 x 10 + P 10", 16, an(2024, 6, 1, 8, 0), an(2024, 6, 7, 13, 0), 130},
        {"tier 2 of negative length is skipped: 5 x 10 + 2 x 30", 17, an(2024, 6, 1, 8, 0), an(2024, 6, 8, 8, 0),
         110},
        // Unknown kinds and keys
        {"HESAPLAMA_TURU 3: 0", 18, an(2024, 6, 1, 8, 0), an(2024, 6, 2, 10, 0), 0},
        {"DETAY_KULLAN 0: 0", 19, an(2024, 6, 1, 8, 0), an(2024, 6, 2, 10, 0), 0},
        {"DETAY_KULLAN 2 without versions: as tariff 1", 20, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 10, 30), 40},
        {"unknown tariff key: 0", 999, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 10, 30), 0},
    };
    for (const UcretDurumu& d : durumlar) {
        SCOPED_TRACE(d.ad);
        EXPECT_NEAR(static_cast<double>(ucret(d.tarife, d.giris, d.cikis)), d.beklenen, 1e-9);
        EXPECT_NEAR(static_cast<double>(ucretDegerlerle(d.tarife, d.giris, d.cikis)), d.beklenen, 1e-9)
            << "from plain values";
    }
}

TEST_F(UcretHesaplaStandart, LeavesQTarifeOnTheTariffAndQTarifeDTOnItsVersions) {
    anaTarife(1, {{"GUNLUK", 30.0}});
    anaTarife(2, {{"GUNLUK", 40.0}});
    anaTarife(3, {{"GUNLUK", 50.0}});
    surum(21, 2, QDate(2024, 1, 1), {{"GUNLUK", 41.0}});
    surum(22, 2, QDate(2024, 5, 1), {{"GUNLUK", 42.0}});
    surum(31, 3, QDate(2024, 1, 1), {{"GUNLUK", 51.0}});

    // The second tariff's version was written after QTarife was last opened.
    dm->QTarife.open();
    surum(23, 2, QDate(2024, 6, 1), {{"GUNLUK", 43.0}});

    EXPECT_NEAR(double(ucret(2, an(2024, 6, 10, 8, 0), an(2024, 6, 12, 8, 0))), 80, 1e-9);   // 2 x 40
    EXPECT_TRUE(dm->QTarife.active());
    EXPECT_EQ(dm->QTarife.fieldByName("BLUCRKODU").asInteger(), 2);
    dm->QTarifeDT.fetchAll();
    ASSERT_EQ(dm->QTarifeDT.recordCount(), 3);
    QList<int> surumler;
    for (dm->QTarifeDT.first(); !dm->QTarifeDT.eof(); dm->QTarifeDT.next())
        surumler << dm->QTarifeDT.fieldByName("BLUCRKODU").asInteger();
    EXPECT_EQ(surumler, (QList<int>{21, 22, 23}));

    // The cursors do not keep their place: the next call moves them.
    EXPECT_NEAR(double(ucret(1, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 8, 0))), 30, 1e-9);
    EXPECT_EQ(dm->QTarife.fieldByName("BLUCRKODU").asInteger(), 1);
    EXPECT_TRUE(dm->QTarifeDT.isEmpty());
}

TEST_F(UcretHesaplaStandart, TariffsWrittenSinceTheListWasReadArePricedAsTheyAreNow) {
    anaTarife(2, {{"GUNLUK", 40.0}});
    dm->QTarife.open();   // the list as read at start-up

    // A tariff added at another workstation: its day, not 0.
    anaTarife(1, {{"GUNLUK", 30.0}});
    EXPECT_NEAR(double(ucret(1, an(2024, 6, 3, 8, 0), an(2024, 6, 4, 8, 0))), 30, 1e-9);

    // A tariff turned into a dated one: its version's day price 70, not the
    // old day price 40.
    EXPECT_NEAR(double(ucret(2, an(2024, 6, 3, 8, 0), an(2024, 6, 4, 8, 0))), 40, 1e-9);
    calistir("UPDATE AYARUCRET SET DETAY_KULLAN = 2 WHERE BLUCRKODU = 2");
    surum(21, 2, QDate(2024, 1, 1), {{"GUNLUK", 70.0}});
    EXPECT_NEAR(double(ucret(2, an(2024, 6, 3, 8, 0), an(2024, 6, 4, 8, 0))), 70, 1e-9);
}

TEST_F(UcretHesaplaStandart, WithoutADatasetPricesTheVehicleInsideOrTheOpenImpoundRecord) {
    anaTarife(1, {{"BITIS1", 1.0}, {"UCRET1", 5.0}, {"BITIS2", 3.0}, {"UCRET2", 10.0}, {"BITIS3", 24.0},
                  {"UCRET3", 20.0}, {"GUNLUK", 30.0}});
    anaTarife(9, {{"GUNLUK", 10.0}, {"IND_UYGULA", 1}, {"IND_BASLAMA_SURESI", 1}, {"IND_ORANI", 50.0},
                  {"SABIT_PARK_UCRETI", 4.0}});
    satirEkle("HAREKET", {{"BLHRKKODU", 1.0}, {"PLAKA", QStringLiteral("34ABC12")},
                          {"GIRISTARIHI", QDate(2024, 6, 10)}, {"GIRISSAATI", QTime(8, 0)},
                          {"ARACDURUM", QStringLiteral("I")}, {"UCR_TURU", 1.0}});
    satirEkle("YEDIEMIN", {{"BLYEKODU", 1.0}, {"ARACGELISTARIHI", QDate(2024, 6, 1)},
                           {"ARACGELISZAMANI", QTime(8, 0)}, {"CIKISTARIHI", QDate(2024, 6, 3)},
                           {"CIKISZAMANI", QTime(9, 0)}, {"VANDRELTARIFESI", 1.0}});
    dm->Hareket_Ds.open();
    dm->YediEmin_Ds.open();
    saatiKur(an(2024, 6, 11, 10, 30));

    // The vehicle inside: 10 June 08:00 to the clock, 26 h 30 min: 30 + 10.
    EXPECT_NEAR(double(TUcretHesapla(*dm).UcretHesapla(nullptr, 1)), 40, 1e-9);

    // With the impound card open its own arrival and exit count, not the
    // clock: 2 days 1 h: 2 x 30 + 5.
    YediEminKartiAcik = [] { return true; };
    EXPECT_NEAR(double(TUcretHesapla(*dm).UcretHesapla(nullptr, 1)), 65, 1e-9);
    YediEminKartiAcik = [] { return false; };
    EXPECT_NEAR(double(TUcretHesapla(*dm).UcretHesapla(nullptr, 1)), 40, 1e-9);

    // No vehicle inside: a stay of no length, not one since the calendar's
    // start: nothing, or the fixed fee of the discount variant.
    calistir("DELETE FROM HAREKET");
    YenidenAc(dm->Hareket_Ds);
    ASSERT_TRUE(dm->Hareket_Ds.isEmpty());
    EXPECT_NEAR(double(TUcretHesapla(*dm).UcretHesapla(nullptr, 1)), 0, 1e-9);
    EXPECT_NEAR(double(TUcretHesapla(*dm).UcretHesapla(nullptr, 9)), 4, 1e-9);

    // An impound record without its exit date: likewise no length.
    calistir("UPDATE YEDIEMIN SET CIKISTARIHI = NULL");
    YenidenAc(dm->YediEmin_Ds);
    YediEminKartiAcik = [] { return true; };
    EXPECT_NEAR(double(TUcretHesapla(*dm).UcretHesapla(nullptr, 1)), 0, 1e-9);
}

TEST_F(UcretHesaplaStandart, WorkingValuesOfTheLastCalculation) {
    anaTarife(6, {{"SAATDAKIKA", QStringLiteral("1")}, {"BITIS1", 30.0}, {"UCRET1", 2.0}, {"BITIS2", 90.0},
                  {"UCRET2", 6.0}, {"GUNLUK", 20.0}});
    giris.append();
    giris.fieldByName("GIRISTARIHI").setValue(QDate(2024, 6, 10));
    giris.fieldByName("GIRISSAATI").setValue(QTime(8, 0));
    giris.post();
    saatiKur(an(2024, 6, 11, 9, 10));
    TUcretHesapla h(*dm);
    EXPECT_NEAR(double(h.UcretHesapla(&giris, 6)), 26, 1e-9);
    EXPECT_NEAR(double(h.Sure), 1510, 1e-9);   // 25 h 10 min in minutes
    EXPECT_NEAR(double(h.Kalan), 70, 1e-9);
    EXPECT_NEAR(double(h.BulunanUcret), 6, 1e-9);

    // The band lookup alone, on the current QTarife row.
    EXPECT_FALSE(h.SaatBandiBul(30));
    EXPECT_NEAR(double(h.BulunanUcret), 2, 1e-9);
    EXPECT_TRUE(h.SaatBandiBul(91));   // beyond every band
    EXPECT_NEAR(double(h.BulunanUcret), 0, 1e-9);
    EXPECT_TRUE(h.SaatBandiBul(0));    // no left-over matches no band
}

TEST(UcretHesaplaSure, SecondsOfTheStayInTheTariffsUnit) {
    struct Durum {
        const char* ad;
        int birim;
        QDateTime giris, cikis;
        double beklenen;
    } durumlar[] = {
        {"26 h 30 min in hours", 3600, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 10, 30), 26.5},
        {"26 h 30 min in minutes", 60, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 10, 30), 1590},
        {"same date, exit earlier: 0", 3600, an(2024, 6, 10, 10, 30), an(2024, 6, 10, 10, 0), 0},
        {"earlier exit date: 0", 3600, an(2024, 6, 11, 8, 0), an(2024, 6, 10, 9, 0), 0},
        {"same moment: 0", 60, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 8, 0), 0},
        {"milliseconds dropped: 08:00:00.999 to 08:01:00.000 is 60 s", 60, an(2024, 6, 10, 8, 0, 0, 999),
         an(2024, 6, 10, 8, 1, 0, 0), 1},
        {"over the year's end: 31 Dec 23:00 to 1 Jan 01:00", 3600, an(2023, 12, 31, 23, 0), an(2024, 1, 1, 1, 0),
         2},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        EXPECT_NEAR(double(SureHesapla(d.birim, d.giris.date(), d.cikis.date(), d.giris.time(), d.cikis.time())),
                    d.beklenen, 1e-12);
    }
}

} // namespace
