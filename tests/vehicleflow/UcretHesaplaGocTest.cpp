// The one-time tariff migration on databases of the single-tariff era.
#include "tests/vehicleflow/UcretHesaplaFixture.h"

#include "platform/sys/Clock.h"

#include <QVariantMap>

namespace {

class UcretHesaplaGoc : public UcretHesaplaFixture {
protected:
    void SetUp() override {
        UcretHesaplaFixture::SetUp();
        // The program clock and the workstation's date differ, to tell
        // which one dates what.
        ProgramTarihi = QDate(2025, 6, 15);
        ProgramSaati = QTime(9, 0);
    }

    // The single tariff in AYAR, two old main tariffs and records that
    // name tariff 0 (the AYAR tariff) or an old one.
    void eskiVeritabani() {
        satirEkle("AYAR", {{"BLAYARKODU", 1.0},
                           {"GUNLUK", 25.0},
                           {"SAATDAKIKA", QStringLiteral("0")},
                           {"BITIS1", 2.0},
                           {"UCRET1", 5.0},
                           {"GUN1_1", 3},
                           {"GUN_YUZDE1", 20.0},
                           {"ABONELIKUCRETI", 300.0},
                           {"ICYIKAMA", 30.0},
                           {"PESINUCRET", 12.0},
                           {"OTOGIRISUCR_TURU", 0.0}});
        anaTarife(1, {{"TANIMI", QStringLiteral("Gece")},
                      {"GUNLUK", 40.0},
                      {"SAATDAKIKA", QStringLiteral("1")},
                      {"BITIS1", 60.0},
                      {"UCRET1", 3.0},
                      {"ICYIKAMA", 15.0}});
        satirEkle("AYARUCRET", {{"BLUCRKODU", 2.0},
                                {"TANIMI", QStringLiteral("Kamyon")},
                                {"TARIFE_TURU", 2},
                                {"SAATDAKIKA", QStringLiteral("0")},
                                {"GUNLUK", 0.0},
                                {"GUN_YUZDE2", 7.0},
                                {"HESAPLAMA_TURU", 1},
                                {"DETAY_KULLAN", 1}});   // BLMASKODU NULL: also a main tariff
        calistir("SET GENERATOR AYARUCRET_GEN TO 10");
        satirEkle("ABONE", {{"BLABONEKODU", 1.0}, {"UCR_TURU", 0.0}});
        satirEkle("ABONE", {{"BLABONEKODU", 2.0}, {"UCR_TURU", 1.0}});
        satirEkle("HAREKET", {{"BLHRKKODU", 1.0}, {"UCR_TURU", 0.0}});
        satirEkle("HAREKET", {{"BLHRKKODU", 2.0}, {"UCR_TURU", 2.0}});
        satirEkle("YEDIEMIN", {{"BLYEKODU", 1.0}, {"VANDRELTARIFESI", 0.0}});
    }

    QVariantMap satir(const QString& sql) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement q(dm->Vandrel_DB, &tr);
        q.execute(sql);
        QVariantMap m;
        if (q.fetch())
            for (int i = 0; i < q.columnCount(); ++i)
                m.insert(q.column(i).name, q.value(i));
        EXPECT_FALSE(q.fetch()) << "more than one row: " << sql.toStdString();
        q.close();
        tr.commit();
        return m;
    }
    int sayi(const QString& sql) { return deger(sql).toInt(); }
    bool isaretVar() {
        return sayi("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'UPDATE_TARIFE_SISTEMI'") == 1;
    }

    sys::ScopedFakeClock saat{an(2025, 6, 20, 9, 0), 1000};
};

TEST_F(UcretHesaplaGoc, OldTariffsBecomeVersionsAndTheAyarTariffBecomesStandart) {
    eskiVeritabani();
    int listeYenilendi = 0;
    TarifeSistemiGuncelle(*dm, [&] { ++listeYenilendi; });

    EXPECT_TRUE(isaretVar());
    EXPECT_EQ(listeYenilendi, 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET"), 6);

    // A version of each old main tariff, dated a year before the
    // workstation's date, with the old prices.
    QVariantMap v = satir("SELECT * FROM AYARUCRET WHERE BLMASKODU = 1");
    EXPECT_TRUE(v["BLUCRKODU"].toInt() == 11 || v["BLUCRKODU"].toInt() == 12) << v["BLUCRKODU"].toInt();
    EXPECT_FALSE(v["TANIMI"].isValid());
    EXPECT_EQ(v["GUNLUK"].toDouble(), 40.0);
    EXPECT_EQ(v["SAATDAKIKA"].toString(), "1");
    EXPECT_EQ(v["BITIS1"].toDouble(), 60.0);
    EXPECT_EQ(v["UCRET1"].toDouble(), 3.0);
    EXPECT_EQ(v["ICYIKAMA"].toDouble(), 15.0);
    EXPECT_EQ(v["TARIFE_TARIHI"].toDate(), QDate(2024, 6, 20));
    EXPECT_EQ(v["TARIFE_TURU"].toInt(), 2);
    EXPECT_EQ(v["HESAPLAMA_TURU"].toInt(), 1);
    EXPECT_EQ(v["DETAY_KULLAN"].toInt(), 1);

    // A day price of 0 becomes 1; a tier price makes it a tiered, dated one.
    v = satir("SELECT * FROM AYARUCRET WHERE BLMASKODU = 2");
    EXPECT_EQ(v["GUNLUK"].toDouble(), 1.0);
    EXPECT_EQ(v["SAATDAKIKA"].toString(), "0");
    EXPECT_EQ(v["GUN_YUZDE2"].toDouble(), 7.0);
    EXPECT_EQ(v["HESAPLAMA_TURU"].toInt(), 2);
    EXPECT_EQ(v["DETAY_KULLAN"].toInt(), 2);

    // "Standart" from the AYAR row, dated a year before the program clock,
    // and its version.
    QVariantMap s = satir("SELECT * FROM AYARUCRET WHERE TARIFE_TURU = 1 AND BLMASKODU = 0");
    EXPECT_EQ(s["BLUCRKODU"].toInt(), 13);
    EXPECT_EQ(s["TANIMI"].toString(), "Standart");
    for (QVariantMap r : {s, satir("SELECT * FROM AYARUCRET WHERE BLMASKODU = 13")}) {
        SCOPED_TRACE(r["BLUCRKODU"].toInt());
        EXPECT_EQ(r["GUNLUK"].toDouble(), 25.0);
        EXPECT_EQ(r["SAATDAKIKA"].toString(), "0");
        EXPECT_EQ(r["BITIS1"].toDouble(), 2.0);
        EXPECT_EQ(r["UCRET1"].toDouble(), 5.0);
        EXPECT_EQ(r["GUN1_1"].toInt(), 3);
        EXPECT_EQ(r["GUN_YUZDE1"].toDouble(), 20.0);
        EXPECT_EQ(r["ABONELIKUCRETI"].toDouble(), 300.0);
        EXPECT_EQ(r["ICYIKAMA"].toDouble(), 30.0);
        EXPECT_EQ(r["PESINUCRET"].toDouble(), 12.0);
        EXPECT_EQ(r["TARIFE_TARIHI"].toDate(), QDate(2024, 6, 15));
        EXPECT_EQ(r["TARIFE_TURU"].toInt(), 1);
        EXPECT_EQ(r["HESAPLAMA_TURU"].toInt(), 2);
        EXPECT_EQ(r["DETAY_KULLAN"].toInt(), 2);
    }
    EXPECT_EQ(satir("SELECT * FROM AYARUCRET WHERE BLMASKODU = 13")["BLUCRKODU"].toInt(), 14);

    // Records of tariff 0 now name "Standart"; others keep theirs.
    EXPECT_EQ(sayi("SELECT UCR_TURU FROM ABONE WHERE BLABONEKODU = 1"), 13);
    EXPECT_EQ(sayi("SELECT UCR_TURU FROM ABONE WHERE BLABONEKODU = 2"), 1);
    EXPECT_EQ(sayi("SELECT UCR_TURU FROM HAREKET WHERE BLHRKKODU = 1"), 13);
    EXPECT_EQ(sayi("SELECT UCR_TURU FROM HAREKET WHERE BLHRKKODU = 2"), 2);
    EXPECT_EQ(sayi("SELECT VANDRELTARIFESI FROM YEDIEMIN"), 13);
    EXPECT_EQ(sayi("SELECT OTOGIRISUCR_TURU FROM AYAR"), 13);

    // The fee calculation sees the new tariff at once.
    EXPECT_TRUE(dm->QTarife.active());
    EXPECT_TRUE(dm->QTarife.locate("BLUCRKODU", 13));

    // Done once: the next start leaves everything as it is.
    TarifeSistemiGuncelle(*dm, [&] { ++listeYenilendi; });
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET"), 6);
    EXPECT_EQ(listeYenilendi, 1);
}

TEST_F(UcretHesaplaGoc, MarkerPresentMeansNothingToDo) {
    eskiVeritabani();
    calistir("CREATE GENERATOR UPDATE_TARIFE_SISTEMI");
    TarifeSistemiGuncelle(*dm);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET"), 2);
    EXPECT_EQ(sayi("SELECT UCR_TURU FROM ABONE WHERE BLABONEKODU = 1"), 0);
}

TEST_F(UcretHesaplaGoc, WithAStandartTariffOnlyVersionsAreAdded) {
    anaTarife(1, {{"TANIMI", QStringLiteral("Standart")}, {"TARIFE_TURU", 1}, {"GUNLUK", 1.0}});
    surum(2, 1, QDate(2024, 6, 15), {{"GUNLUK", 1.0}, {"TARIFE_TURU", 1}});
    satirEkle("ABONE", {{"BLABONEKODU", 1.0}, {"UCR_TURU", 0.0}});
    calistir("SET GENERATOR AYARUCRET_GEN TO 2");
    TarifeSistemiGuncelle(*dm);
    EXPECT_TRUE(isaretVar());
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET"), 3);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET WHERE BLMASKODU = 1"), 2);
    EXPECT_EQ(sayi("SELECT UCR_TURU FROM ABONE"), 0);
}

TEST_F(UcretHesaplaGoc, AFailurePartWayLeavesNothingAndTheNextStartBeginsAfresh) {
    eskiVeritabani();
    // A key the generator is about to hand out is taken: the "Standart"
    // row, after both versions, cannot be written.
    surum(13, 1, QDate(2020, 1, 1), {{"GUNLUK", 5.0}});
    TarifeSistemiGuncelle(*dm);

    EXPECT_FALSE(isaretVar());
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET"), 3);
    EXPECT_EQ(sayi("SELECT UCR_TURU FROM ABONE WHERE BLABONEKODU = 1"), 0);
    EXPECT_FALSE(dm->TarifeUcret_DS.editing());
    dm->TarifeUcret_DS.fetchAll();
    EXPECT_EQ(dm->TarifeUcret_DS.recordCount(), 3);

    // Once the cause is gone the migration runs whole, each version once.
    calistir("SET GENERATOR AYARUCRET_GEN TO 20");
    TarifeSistemiGuncelle(*dm);
    EXPECT_TRUE(isaretVar());
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET WHERE BLMASKODU = 1"), 2);   // key 13 and the new one
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET WHERE BLMASKODU = 2"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET WHERE TARIFE_TURU = 1 AND BLMASKODU = 0"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET"), 7);
    EXPECT_EQ(sayi("SELECT UCR_TURU FROM ABONE WHERE BLABONEKODU = 1"), 23);
}

} // namespace
