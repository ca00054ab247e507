// The fee rules on plain values: tariffs built in code, no database. Every
// expected fee was worked out by hand (D whole days, L left-over in the
// tariff's unit).
#include "vehicleflow/UcretKurallariU.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

QDateTime an(int y, int mo, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

TKalis kalis(const QDateTime& giris, const QDateTime& cikis) {
    return TKalis{giris.date(), cikis.date(), giris.time(), cikis.time()};
}

// Bands up to 1 h 5, up to 3 h 10, up to `son` h 20; a day 30; daily pricing.
TTarife saatTarifesi(double son = 24) {
    TTarife t;
    t.BLUCRKODU = 1;
    t.DETAY_KULLAN = 1;
    t.HESAPLAMA_TURU = 1;
    t.BITIS[0] = 1, t.UCRET[0] = 5;
    t.BITIS[1] = 3, t.UCRET[1] = 10;
    t.BITIS[2] = son, t.UCRET[2] = 20;
    t.GUNLUK = 30;
    return t;
}

struct Durum {
    const char* ad;
    TTarife tarife;
    QDateTime giris, cikis;
    double beklenen;
};

TEST(UcretKurallari, HandWorkedFees) {
    TTarife sifirBant = saatTarifesi();
    sifirBant.UCRET[0] = 0;   // a matching band priced 0 falls back to a day

    TTarife dakika = saatTarifesi();
    dakika.Dakika = true;
    dakika.BITIS = {};
    dakika.UCRET = {};
    dakika.BITIS[0] = 30, dakika.UCRET[0] = 2;
    dakika.BITIS[1] = 90, dakika.UCRET[1] = 6;
    dakika.GUNLUK = 20;

    TTarife indirim;
    indirim.DETAY_KULLAN = 1, indirim.HESAPLAMA_TURU = 1;
    indirim.GUNLUK = 10, indirim.IndirimUygula = true, indirim.IND_BASLAMA_SURESI = 1, indirim.IND_ORANI = 50;
    TTarife indirimSabit = indirim;
    indirimSabit.SABIT_PARK_UCRETI = 4;

    TTarife takvim;
    takvim.DETAY_KULLAN = 1, takvim.HESAPLAMA_TURU = 1, takvim.SaatsizSure = true;
    takvim.GUNLUK = 25, takvim.SABIT_PARK_UCRETI = 5;

    TTarife kademe;
    kademe.DETAY_KULLAN = 1, kademe.HESAPLAMA_TURU = 2;
    kademe.GUN1 = 0, kademe.GUN1_1 = 3, kademe.GUN2_1 = 7, kademe.GUN3_1 = 0;
    kademe.GUN_YUZDE = {20, 15, 10, 5};
    kademe.BITIS[0] = 24, kademe.UCRET[0] = 12;
    TTarife kademeKisaBant = kademe;
    kademeKisaBant.BITIS[0] = 4;

    // The free first 15 minutes as the README makes them: a "Kademeli"
    // minute tariff whose first band is priced 0; the same bands on a
    // "Günlük" tariff charge the day instead.
    TTarife ucretsizKademe = kademe;
    ucretsizKademe.Dakika = true;
    ucretsizKademe.BITIS = {};
    ucretsizKademe.UCRET = {};
    ucretsizKademe.BITIS[0] = 15, ucretsizKademe.UCRET[0] = 0;
    ucretsizKademe.BITIS[1] = 60, ucretsizKademe.UCRET[1] = 5;
    TTarife ucretsizGunluk = ucretsizKademe;
    ucretsizGunluk.HESAPLAMA_TURU = 1;
    ucretsizGunluk.GUNLUK = 40;

    TTarife bilinmeyen = saatTarifesi();
    bilinmeyen.DETAY_KULLAN = 0;
    TTarife surumsuzDetayli = saatTarifesi();
    surumsuzDetayli.DETAY_KULLAN = 2;

    const Durum durumlar[] = {
        {"40 min: first band", saatTarifesi(), an(2024, 6, 3, 8, 0), an(2024, 6, 3, 8, 40), 5},
        {"26 h 30 min: a day and the 3 h band", saatTarifesi(), an(2024, 6, 3, 8, 0), an(2024, 6, 4, 10, 30), 40},
        {"exactly 24 h: a day, no left-over", saatTarifesi(), an(2024, 6, 3, 8, 0), an(2024, 6, 4, 8, 0), 30},
        {"24 h 0 min 59 s: a day and the first band", saatTarifesi(), an(2024, 6, 3, 8, 0), an(2024, 6, 4, 8, 0, 59),
         35},
        {"13 h beyond the last band: a day", saatTarifesi(12), an(2024, 6, 3, 8, 0), an(2024, 6, 3, 21, 0), 30},
        {"a band priced 0: a day", sifirBant, an(2024, 6, 3, 8, 0), an(2024, 6, 3, 8, 30), 30},
        {"exit before entry: 0", saatTarifesi(), an(2024, 6, 3, 8, 0), an(2024, 6, 2, 8, 0), 0},
        {"minutes, 25 h 10 min: L 70 in the 90 min band", dakika, an(2024, 6, 3, 8, 0), an(2024, 6, 4, 9, 10), 26},
        {"discount, 15 Jan to 10 Mar 2024: 31 x 10 + 24 x 5", indirim, an(2024, 1, 15, 9, 0), an(2024, 3, 10, 7, 0),
         430},
        {"discount not reached, 5 h: only the fixed fee", indirimSabit, an(2024, 6, 3, 8, 0), an(2024, 6, 3, 13, 0),
         4},
        {"calendar days, same date: 0", takvim, an(2024, 6, 3, 8, 0), an(2024, 6, 3, 22, 0), 0},
        {"calendar days, 23:00 to 01:00: a day and the fixed fee", takvim, an(2024, 6, 3, 23, 0),
         an(2024, 6, 4, 1, 0), 30},
        {"tiers, 5 d 6 h: 3 x 20 + 2 x 15 + 12", kademe, an(2024, 6, 1, 8, 0), an(2024, 6, 6, 14, 0), 102},
        {"tiers, under a day beyond every band: 0", kademeKisaBant, an(2024, 6, 1, 8, 0), an(2024, 6, 1, 14, 0), 0},
        {"tiers, free first band, 10 min: 0", ucretsizKademe, an(2024, 6, 1, 8, 0), an(2024, 6, 1, 8, 10), 0},
        {"tiers, free first band, 40 min: the second band", ucretsizKademe, an(2024, 6, 1, 8, 0),
         an(2024, 6, 1, 8, 40), 5},
        {"daily, first band priced 0, 1 min: the day", ucretsizGunluk, an(2024, 6, 1, 8, 0), an(2024, 6, 1, 8, 1),
         40},
        {"unknown kind of tariff: 0", bilinmeyen, an(2024, 6, 1, 8, 0), an(2024, 6, 2, 10, 0), 0},
        {"dated without versions: as the standard", surumsuzDetayli, an(2024, 6, 3, 8, 0), an(2024, 6, 4, 10, 30), 40},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const TUcretSonucu s = UcretHesaplaDegerlerle(d.tarife, kalis(d.giris, d.cikis), d.cikis.time());
        EXPECT_NEAR(static_cast<double>(s.Ucret), d.beklenen, 1e-9);
        EXPECT_FALSE(s.Detayli);
    }
}

TEST(UcretKurallari, DatedTariffSplitsTheStayByItsVersions) {
    // Versions 1 Jan (a day 10) and 10 Jun (20); the master's band up to
    // 6 h priced 4. Stay 8 Jun 10:00 to 12 Jun 14:00, the clock at 14:00:
    // periods 8 Jun 10:00 - 10 Jun 14:00 (2 d at 10) and 11 Jun 14:00 -
    // 12 Jun 14:00 (1 d at 20), one more day at 20 after the rows, L 4 h in
    // the band: 20 + 20 + 20 + 4.
    TTarife t;
    t.BLUCRKODU = 20;
    t.DETAY_KULLAN = 2;
    t.HESAPLAMA_TURU = 1;
    t.GUNLUK = 99;
    t.BITIS[0] = 6, t.UCRET[0] = 4;
    t.Surumler.push_back({201, QDate(2024, 1, 1), 10});
    t.Surumler.push_back({202, QDate(2024, 6, 10), 20});
    const QTime saat(14, 0);
    const TUcretSonucu s = UcretHesaplaDegerlerle(t, kalis(an(2024, 6, 8, 10, 0), an(2024, 6, 12, 14, 0)), saat);
    EXPECT_TRUE(s.Detayli);
    EXPECT_NEAR(static_cast<double>(s.Ucret), 64, 1e-9);
    EXPECT_NEAR(static_cast<double>(s.Kalan), 4, 1e-9);
    ASSERT_EQ(s.Donemler.size(), 2u);
    EXPECT_EQ(s.Donemler[0].BLUCRKODU, 201);
    EXPECT_EQ(s.Donemler[0].BaslangicTarihi, QDate(2024, 6, 8));
    EXPECT_EQ(s.Donemler[0].BaslangicSaati, QTime(10, 0));
    EXPECT_EQ(s.Donemler[0].BitisTarihi, QDate(2024, 6, 10));
    EXPECT_EQ(s.Donemler[0].BitisSaati, QTime(14, 0, 0, 1));
    EXPECT_EQ(s.Donemler[1].BLUCRKODU, 202);
    EXPECT_EQ(s.Donemler[1].BaslangicTarihi, QDate(2024, 6, 11));
    EXPECT_EQ(s.Donemler[1].BaslangicSaati, QTime(14, 0));
    EXPECT_EQ(s.Donemler[1].BitisTarihi, QDate(2024, 6, 12));
    EXPECT_EQ(s.Donemler[1].BitisSaati, QTime(14, 0, 0, 1));

    // A version older than the entry gives way to the next one.
    t.Surumler.insert(t.Surumler.begin(), TTarifeSurumu{200, QDate(2023, 1, 1), 5});
    const auto donemler = TarifeDonemleri(t, kalis(an(2024, 6, 8, 10, 0), an(2024, 6, 12, 14, 0)), saat);
    ASSERT_EQ(donemler.size(), 2u);
    EXPECT_EQ(donemler[0].BLUCRKODU, 201);
}

TEST(UcretKurallari, BandLookupTakesTheFirstMatchInIndexOrder) {
    TTarife t;
    t.BITIS[0] = 6, t.UCRET[0] = 15;
    t.BITIS[1] = 2, t.UCRET[1] = 4;
    t.BITIS[2] = 0, t.UCRET[2] = 1;   // no bound: never matches
    long double fiyat = -1;
    EXPECT_FALSE(SaatBandi(t, 1.5L, fiyat));
    EXPECT_NEAR(static_cast<double>(fiyat), 15, 1e-12);
    EXPECT_TRUE(SaatBandi(t, 7, fiyat));
    EXPECT_EQ(fiyat, 0);
    EXPECT_TRUE(SaatBandi(t, 0, fiyat));
}

} // namespace
