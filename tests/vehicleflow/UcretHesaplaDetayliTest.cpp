// The dated fee calculation: the stay split into periods by the versions'
// dates, each priced with its version. Expected fees and periods worked out
// by hand; the exit is always the program clock, so "the clock" in the
// working is the exit time.
#include "tests/vehicleflow/UcretHesaplaFixture.h"

namespace {

class UcretHesaplaDetayli : public UcretHesaplaFixture {
protected:
    void tarifeler() {
        // 20: daily; versions 1 Jan (10) and 10 Jun (20); master band up to
        // 6 h priced 4; the master's own day price is never used.
        anaTarife(20, {{"DETAY_KULLAN", 2}, {"GUNLUK", 99.0}, {"BITIS1", 6.0}, {"UCRET1", 4.0}});
        surum(201, 20, QDate(2024, 1, 1), {{"GUNLUK", 10.0}});
        surum(202, 20, QDate(2024, 6, 10), {{"GUNLUK", 20.0}});
        // 21: daily; versions 1 Jan (10), 1 Mar (15), 10 Jun (20).
        anaTarife(21, {{"DETAY_KULLAN", 2}, {"GUNLUK", 99.0}, {"BITIS1", 6.0}, {"UCRET1", 4.0}});
        surum(211, 21, QDate(2024, 1, 1), {{"GUNLUK", 10.0}});
        surum(212, 21, QDate(2024, 3, 1), {{"GUNLUK", 15.0}});
        surum(213, 21, QDate(2024, 6, 10), {{"GUNLUK", 20.0}});
        // 22: daily with a single version (12); band up to 24 h priced 5.
        anaTarife(22, {{"DETAY_KULLAN", 2}, {"GUNLUK", 99.0}, {"BITIS1", 24.0}, {"UCRET1", 5.0}});
        surum(221, 22, QDate(2024, 1, 1), {{"GUNLUK", 12.0}});
        // 23: tiers; band up to 3 h priced 2. The tier lengths come from the
        // first version: T1 = 2, T2 = 2, T3 = 99999 - 4, T4 = 999999 (the
        // second version's own bounds would give other lengths).
        anaTarife(23, {{"DETAY_KULLAN", 2}, {"HESAPLAMA_TURU", 2}, {"GUNLUK", 99.0}, {"BITIS1", 3.0},
                       {"UCRET1", 2.0}});
        surum(231, 23, QDate(2024, 1, 1),
              {{"GUNLUK", 50.0}, {"GUN1", 0}, {"GUN1_1", 2}, {"GUN2_1", 4}, {"GUN3_1", 0}, {"GUN_YUZDE1", 10.0},
               {"GUN_YUZDE2", 8.0}, {"GUN_YUZDE3", 6.0}, {"GUN_YUZDE4", 4.0}});
        surum(232, 23, QDate(2024, 6, 5),
              {{"GUNLUK", 60.0}, {"GUN1", 0}, {"GUN1_1", 1}, {"GUN2_1", 9}, {"GUN3_1", 0}, {"GUN_YUZDE1", 20.0},
               {"GUN_YUZDE2", 16.0}, {"GUN_YUZDE3", 12.0}, {"GUN_YUZDE4", 9.0}});
        // 24: unknown kind of pricing.
        anaTarife(24, {{"DETAY_KULLAN", 2}, {"HESAPLAMA_TURU", 3}, {"GUNLUK", 99.0}});
        surum(241, 24, QDate(2024, 1, 1), {{"GUNLUK", 10.0}});
    }

    // The period table, one text per row.
    QStringList donemler() {
        db::MemTable& m = dm->MTarifeDT;
        QStringList out;
        const int yer = m.recNo();
        for (m.first(); !m.eof(); m.next())
            out << QStringLiteral("%1 %2 %3 - %4 %5")
                       .arg(m.fieldByName("BLUCRKODU").asInteger())
                       .arg(m.fieldByName("BASLANGIC_TARIHI").asDate().toString("dd.MM"),
                            m.fieldByName("BASLANGIC_SAAT").asTime().toString("hh:mm:ss.zzz"),
                            m.fieldByName("BITIS_TARIHI").asDate().toString("dd.MM"),
                            m.fieldByName("BITIS_SAAT").asTime().toString("hh:mm:ss.zzz"));
        if (yer >= 0)
            m.setRecNo(yer);
        return out;
    }
};

TEST_F(UcretHesaplaDetayli, HandWorkedFees) {
    tarifeler();
    const UcretDurumu durumlar[] = {
        // Periods 8 Jun 10:00 - 10 Jun 14:00 (2 d at 10) and 11 Jun 14:00 -
        // 12 Jun 14:00 (1 d at 20); D 4, so 1 d more at 20; L 4 in the band.
        {"two versions: 2 x 10 + 1 x 20 + 1 x 20 + band 4", 20, an(2024, 6, 8, 10, 0), an(2024, 6, 12, 14, 0), 64},
        // Period 1 Mar - 10 Jun takes both days; L 1 in the band.
        {"inside the first version: 2 x 10 + band 4", 20, an(2024, 3, 1, 8, 0), an(2024, 3, 3, 9, 0), 24},
        // L 8 beyond the band: the day price of the last version located
        // (the second, dated 10 Jun), although the stay lies in the first.
        {"unpriced left-over at the last located version: 2 x 10 + 20", 20, an(2024, 3, 1, 8, 0),
         an(2024, 3, 3, 16, 0), 40},
        {"3 h under a day: band 4", 20, an(2024, 6, 9, 10, 0), an(2024, 6, 9, 13, 0), 4},
        // Periods 9 Jun 08:00 - 10 Jun 10:00 (1 d at 10), 11 Jun 10:00 -
        // 13 Jun 10:00 (2 d at 20); D 4 leaves 1 d at 20; L 2.
        {"days between the periods at the last price: 10 + 40 + 20 + 4", 20, an(2024, 6, 9, 8, 0),
         an(2024, 6, 13, 10, 0), 74},
        // 1 Jan dropped (1 Mar is also before the entry): periods 8 Jun
        // 10:00 - 10 Jun 14:00 at 15 (2 d), 11 Jun 14:00 - 12 Jun 14:00 at 20
        // (1 d), 1 d more at 20; L 4.
        {"an earlier version gives way: 2 x 15 + 20 + 20 + 4", 21, an(2024, 6, 8, 10, 0), an(2024, 6, 12, 14, 0),
         74},
        // Period 1 Jun 10:00 - 10 Jun 12:00 at 15 takes all 3 days; the
        // 10 Jun version starts after the exit and is skipped; L 2.
        {"a version after the exit: 3 x 15 + 4", 21, an(2024, 6, 1, 10, 0), an(2024, 6, 4, 12, 0), 49},
        // A version dated on the entry date: the period before it runs from
        // 10 Jun 10:00 to 10 Jun 09:00 (0 d); 11 Jun 09:00 - 12 Jun 09:00 at
        // 20 (1 d); L 23 beyond the band: 20.
        {"a version on the entry date: 0 + 20 + 20", 21, an(2024, 6, 10, 10, 0), an(2024, 6, 12, 9, 0), 40},
        // One version: one period carrying the master's key, priced with
        // that version: 2 x 12; L 3 in the band.
        {"a single version: 2 x 12 + band 5", 22, an(2024, 6, 3, 8, 0), an(2024, 6, 5, 11, 0), 29},
        // Tiers. Periods 1 Jun 09:00 - 5 Jun 15:00 (4 d: 2 at 10, 2 at 8)
        // and 6 Jun 15:00 - 9 Jun 15:00 (3 d, tiers 1 and 2 used up: 3 at
        // 12); D 8 leaves 1 d at P 12; L 6 beyond the band: P 12.
        {"tiers used up across periods: 20 + 16 + 36 + 12 + 12", 23, an(2024, 6, 1, 9, 0), an(2024, 6, 9, 15, 0),
         96},
        // D 0: the period starting on the entry date sets P to its tier-1
        // price 10; L 2 in the band.
        {"tiers under a day: band 2", 23, an(2024, 6, 2, 10, 0), an(2024, 6, 2, 12, 0), 2},
        {"tiers under a day beyond the band: P = tier-1 price 10", 23, an(2024, 6, 2, 10, 0),
         an(2024, 6, 2, 15, 0), 10},
        // D 3; the first period (to 5 Jun 10:00, after the exit) holds 4 d:
        // 2 at 10, then 2 at 8 overshoot to R = -1, taken back after the
        // rows at P 8; L 1 in the band.
        {"a period longer than the stay: 20 + 16 - 8 + 2", 23, an(2024, 6, 1, 9, 0), an(2024, 6, 4, 10, 0), 30},
        {"unknown kind of pricing: 0", 24, an(2024, 6, 1, 9, 0), an(2024, 6, 4, 10, 0), 0},
    };
    for (const UcretDurumu& d : durumlar) {
        SCOPED_TRACE(d.ad);
        EXPECT_NEAR(static_cast<double>(ucret(d.tarife, d.giris, d.cikis)), d.beklenen, 1e-9);
        EXPECT_NEAR(static_cast<double>(ucretDegerlerle(d.tarife, d.giris, d.cikis)), d.beklenen, 1e-9)
            << "from plain values";
    }
}

TEST_F(UcretHesaplaDetayli, PeriodTableIsRefilledAndLeftOnItsFirstRow) {
    tarifeler();
    EXPECT_NEAR(double(ucret(20, an(2024, 6, 8, 10, 0), an(2024, 6, 12, 14, 0))), 64, 1e-9);
    EXPECT_EQ(donemler(), (QStringList{"201 08.06 10:00:00.000 - 10.06 14:00:00.001",
                                       "202 11.06 14:00:00.000 - 12.06 14:00:00.001"}));
    EXPECT_EQ(dm->MTarifeDT.recNo(), 0);
    EXPECT_FALSE(dm->MTarifeDT.controlsDisabled());
    EXPECT_EQ(dm->QTarife.fieldByName("BLUCRKODU").asInteger(), 20);

    // The next call empties the table first; an earlier version that no
    // longer applies leaves it empty, and the next one starts at the entry.
    EXPECT_NEAR(double(ucret(21, an(2024, 6, 1, 10, 0), an(2024, 6, 4, 12, 0))), 49, 1e-9);
    EXPECT_EQ(donemler(), (QStringList{"212 01.06 10:00:00.000 - 10.06 12:00:00.001",
                                       "213 11.06 12:00:00.000 - 04.06 12:00:00.001"}));
    EXPECT_EQ(dm->MTarifeDT.recNo(), 0);

    EXPECT_NEAR(double(ucret(22, an(2024, 6, 3, 8, 0), an(2024, 6, 5, 11, 0))), 29, 1e-9);
    EXPECT_EQ(donemler(), (QStringList{"22 03.06 08:00:00.000 - 05.06 11:00:00.001"}));

    // A standard tariff leaves the table alone.
    anaTarife(1, {{"GUNLUK", 30.0}});
    EXPECT_NEAR(double(ucret(1, an(2024, 6, 3, 8, 0), an(2024, 6, 5, 8, 0))), 60, 1e-9);
    EXPECT_EQ(donemler().size(), 1);
}

TEST_F(UcretHesaplaDetayli, PeriodTableControlsAreEnabledAgainWhenPricingFails) {
    tarifeler();
    int yazilan = 0;
    // Writing the second of the two periods fails.
    dm->MTarifeDT.beforePost = [&yazilan](db::DataSetBase&) {
        if (++yazilan == 2)
            throw db::DbError("disk full");
    };
    giris.append();
    giris.fieldByName("GIRISTARIHI").setValue(QDate(2024, 6, 8));
    giris.fieldByName("GIRISSAATI").setValue(QTime(10, 0));
    giris.post();
    saatiKur(an(2024, 6, 12, 14, 0));
    EXPECT_THROW(TUcretHesapla(*dm).UcretHesapla(&giris, 20), db::DbError);
    EXPECT_FALSE(dm->MTarifeDT.controlsDisabled());
    EXPECT_FALSE(dm->MTarifeDT.editing());
    EXPECT_EQ(dm->MTarifeDT.recNo(), 0);
    dm->MTarifeDT.beforePost = nullptr;
}

} // namespace
