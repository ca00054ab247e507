// The tariff editor on a real database: tariffs made in it price stays
// exactly as the hand-worked fee tables say, its save rules, the dated
// versions and the refusals to delete a tariff still in use.
#include "vehicleflow/UcretHesaplaU.h"
#include "records/tariffs/K_TarifeU.h"
#include "tests/records/KayitFormFixture.h"

#include "components/MvDBCustomEdit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>

using A = ui::Messages::Answer;

namespace {

// Builds tariffs through a TK_TarifeF editor as an operator would, by appending to and posting its
// Tarife_DS master and AyarUcret_DS version data sets. It then checks what the database stores,
// what messages the editor shows and what TUcretHesapla charges. The ucret helper prices a stay by
// writing one entry row into the in-memory giris table and passing the exit moment to saatiKur
// before it calls UcretHesapla. A refused save or delete shows one message through cevaplar and
// ends in ui::SilentAbort; the tests catch it with EXPECT_THROW and cancel the pending row.
// AyarUcret_DS follows the current master, so anayaGit must come before another master's versions
// are touched.
class TarifeEditorTest : public KayitFormFixture {
protected:
    void SetUp() override {
        KayitFormFixture::SetUp();
        // The entry table holds only the two fields the fee calculation is given here: the entry
        // date and time.
        giris.addField("GIRISTARIHI", db::FieldType::Date);
        giris.addField("GIRISSAATI", db::FieldType::Time);
        giris.open();
        // Built after the fixture's SetUp, so the object it is made from already exists.
        editor = std::make_unique<TK_TarifeF>(*f);
    }
    void TearDown() override {
        // Destroyed before the fixture's teardown, because it was built from an object the fixture
        // owns.
        editor.reset();
        KayitFormFixture::TearDown();
    }

    // A master made in the editor as the operator's edits leave it: the
    // new row, its fields, the save. Returns its key.
    double ana(const QString& ad, const Alanlar& alanlar) {
        db::DataSet& t = editor->Tarife_DS;
        t.append();
        t.fieldByName("TANIMI").setValue(ad);
        for (const auto& [alan, deger] : alanlar)
            t.fieldByName(alan).setValue(deger);
        t.post();
        // The key is read after post, from the row just saved. That first post also creates the
        // master's first version, as the version tests show.
        return t.fieldByName("BLUCRKODU").asFloat();
    }
    // A version of the current master.
    void surum(const QDate& tarih, const Alanlar& alanlar) {
        // Appends to AyarUcret_DS, so the version belongs to whichever master Tarife_DS is on at
        // that moment.
        db::DataSet& s = editor->AyarUcret_DS;
        s.append();
        s.fieldByName("TARIFE_TARIHI").setValue(tarih);
        for (const auto& [alan, deger] : alanlar)
            s.fieldByName(alan).setValue(deger);
        s.post();
    }
    // Moves the master data set to the key; the versions follow it.
    bool anayaGit(double kod) { return editor->Tarife_DS.locate("BLUCRKODU", kod); }

    double ucret(double tarife, const QDateTime& girisAni, const QDateTime& cikisAni) {
        // Emptied first, so UcretHesapla always sees exactly one entry row.
        giris.emptyTable();
        giris.append();
        giris.fieldByName("GIRISTARIHI").setValue(girisAni.date());
        giris.fieldByName("GIRISSAATI").setValue(girisAni.time());
        giris.post();
        // The exit moment is not stored in giris; it is handed to saatiKur before the fee is
        // computed.
        saatiKur(cikisAni);
        return static_cast<double>(TUcretHesapla(*dm).UcretHesapla(&giris, tarife));
    }

    // Counts masters and versions together.
    int tarifeSayisi() { return deger("SELECT COUNT(*) FROM AYARUCRET").toInt(); }

    db::MemTable giris{"Giris"};
    std::unique_ptr<TK_TarifeF> editor;
};

TEST_F(TarifeEditorTest, TariffsMadeInTheEditorPriceAsTheHandWorkedTables) {
    // Up to 1 h costs 5, up to 3 h costs 10, up to 24 h costs 20, and each whole day costs 30. So
    // 26 h 30 min is 30 for the day plus 10 for 2 h 30 min in band 2, which makes 40.
    const double saatlik = ana("Saatlik", {{"BITIS1", 1.0}, {"UCRET1", 5.0}, {"BITIS2", 3.0}, {"UCRET2", 10.0},
                                           {"BITIS3", 24.0}, {"UCRET3", 20.0}, {"GUNLUK", 30.0}});
    // A whole day costs 50, and the fixed fee of 3 is added once per stay. So 1 day 2 h is 50 + 3
    // + 7 = 60, and 48 h is 2 × 50 + 3 = 103.
    const double sabit = ana("Sabit", {{"BITIS1", 24.0}, {"UCRET1", 7.0}, {"GUNLUK", 50.0},
                                       {"SABIT_PARK_UCRETI", 3.0}});
    // SAATDAKIKA '1' makes the band ends minutes. So 25 h 10 min is 20 for the day plus 6 for 70
    // min in the 90-minute band, which makes 26.
    const double dakika = ana("Dakika", {{"SAATDAKIKA", QStringLiteral("1")}, {"BITIS1", 30.0}, {"UCRET1", 2.0},
                                         {"BITIS2", 90.0}, {"UCRET2", 6.0}, {"BITIS3", 1440.0}, {"UCRET3", 12.0},
                                         {"GUNLUK", 20.0}});
    // Days are counted by date alone. So 23:00 to 01:00 is one date change, 25 + 5 = 30, and 10 to
    // 13 June is three, 3 × 25 + 5 = 80.
    const double takvim = ana("Takvim", {{"SURE_HESABINI_SAATSIZYAP", 1}, {"GUNLUK", 25.0},
                                         {"SABIT_PARK_UCRETI", 5.0}, {"BITIS1", 24.0}, {"UCRET1", 9.0}});
    // After one month the daily price is halved. 15 January to 15 February is 31 days at 10 = 310.
    // Then 24 days through 29 February to 10 March at 5 = 120. The extra 8 hours add nothing, for
    // 430 in all.
    const double indirim =
        ana("İndirim", {{"GUNLUK", 10.0}, {"IND_UYGULA", 1}, {"IND_BASLAMA_SURESI", 1}, {"IND_ORANI", 50.0}});
    // Only the tier ends are typed; the starts follow from them.
    const double kademe = ana("Kademe", {{"HESAPLAMA_TURU", 2}, {"GUN1_1", 3}, {"GUN2_1", 7}, {"GUN3_1", 0},
                                         {"GUN_YUZDE1", 20.0}, {"GUN_YUZDE2", 15.0}, {"GUN_YUZDE3", 10.0},
                                         {"GUN_YUZDE4", 5.0}, {"BITIS1", 24.0}, {"UCRET1", 12.0}});
    // The GUN_YUZDE values price whole days per tier. Kademe charges days 1–3 at 20, days 4–7 at
    // 15 and day 8 on at 10: 10 days are 60 + 60 + 30 = 150, and 5 d 6 h are 60 + 30 + 12 for 6 h
    // in band 1 = 102. Kademe 2 charges 40 + 30 + 20, then 10 for each of days 4–6 and another 10
    // for the 5 leftover hours, which makes 130.
    const double kademe2 = ana("Kademe 2", {{"HESAPLAMA_TURU", 2}, {"GUN1_1", 1}, {"GUN2_1", 2}, {"GUN3_1", 3},
                                            {"GUN_YUZDE1", 40.0}, {"GUN_YUZDE2", 30.0}, {"GUN_YUZDE3", 20.0},
                                            {"GUN_YUZDE4", 10.0}});
    // A dated tariff: the first version the editor made is moved to 1 Jan
    // at 10 a day, and a second one from 10 Jun at 20 is added.
    const double tarihli = ana("Tarihli", {{"DETAY_KULLAN", 2}, {"GUNLUK", 99.0}, {"BITIS1", 6.0}, {"UCRET1", 4.0}});
    // The master's first post made exactly one version, and it is edited in place.
    ASSERT_EQ(editor->AyarUcret_DS.recordCount(), 1);
    editor->AyarUcret_DS.edit();
    editor->AyarUcret_DS.fieldByName("TARIFE_TARIHI").setValue(QDate(2024, 1, 1));
    editor->AyarUcret_DS.fieldByName("GUNLUK").setValue(10.0);
    editor->Tarife_DS.post();   // posts the version first
    // Added under Tarihli, the current master. So 8 June 10:00 to 12 June 14:00 is 2 × 10 + 2 × 20
    // + 4 for 4 h in the 6-hour band = 64. Likewise 9 to 13 June is 10 + 3 × 20 + 4 = 74, and 1 to
    // 3 March is 2 × 10 + 4 = 24.
    surum(QDate(2024, 6, 10), {{"GUNLUK", 20.0}});
    // No message may have appeared while the tariffs were built; on failure the last one is
    // printed.
    ASSERT_EQ(cevaplar.count(), 0) << cevaplar.last().text.toStdString();

    struct Durum {
        const char* ad;
        double tarife;
        QDateTime giris, cikis;
        double beklenen;
    };
    const Durum durumlar[] = {
        {"40 min in band 1", saatlik, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 8, 40), 5},
        {"26 h 30 min: 30 + band 2", saatlik, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 10, 30), 40},
        {"exactly 24 h", saatlik, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 8, 0), 30},
        {"1 day 2 h: 50 + 3 + 7", sabit, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 10, 0), 60},
        {"48 h: 2 x 50 + 3", sabit, an(2024, 6, 10, 8, 0), an(2024, 6, 12, 8, 0), 103},
        {"minutes: 25 h 10 min", dakika, an(2024, 6, 10, 8, 0), an(2024, 6, 11, 9, 10), 26},
        {"minutes: 20 min", dakika, an(2024, 6, 10, 8, 0), an(2024, 6, 10, 8, 20), 2},
        {"calendar: 23:00 to 01:00", takvim, an(2024, 6, 10, 23, 0), an(2024, 6, 11, 1, 0), 30},
        {"calendar: 3 dates", takvim, an(2024, 6, 10, 8, 0), an(2024, 6, 13, 7, 0), 80},
        {"discount, leap year", indirim, an(2024, 1, 15, 9, 0), an(2024, 3, 10, 17, 0), 430},
        {"tiers 5 d 6 h", kademe, an(2024, 6, 1, 8, 0), an(2024, 6, 6, 14, 0), 102},
        {"tiers 10 d", kademe, an(2024, 6, 1, 8, 0), an(2024, 6, 11, 8, 0), 150},
        {"one day in each tier", kademe2, an(2024, 6, 1, 8, 0), an(2024, 6, 7, 13, 0), 130},
        {"two versions", tarihli, an(2024, 6, 8, 10, 0), an(2024, 6, 12, 14, 0), 64},
        {"inside the first version", tarihli, an(2024, 3, 1, 8, 0), an(2024, 3, 3, 9, 0), 24},
        {"days between the periods", tarihli, an(2024, 6, 9, 8, 0), an(2024, 6, 13, 10, 0), 74},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // The 1e-9 tolerance allows only rounding noise.
        EXPECT_NEAR(ucret(d.tarife, d.giris, d.cikis), d.beklenen, 1e-9);
    }
}

TEST_F(TarifeEditorTest, TheNameAndTheBandsAreTypedIntoTheEditorsControls) {
    editor->Tarife_DS.append();
    // Typed into the controls rather than set on fields, so the controls' own parsing and binding
    // are what get tested.
    QTest::keyClicks(editor->DBEditTANIMI, QStringLiteral("Otopark"));
    auto* bitis = editor->findChild<TMvDBCustomEdit*>("DBEditBITIS1");
    auto* fiyat = editor->findChild<TMvDBCustomEdit*>("DBEditUCRET1");
    ASSERT_TRUE(bitis && fiyat);
    QTest::keyClicks(bitis, QStringLiteral("2"));
    // Focus moves off each edit before the next step, as it would when the operator moves on.
    fiyat->setFocus();
    QTest::keyClicks(fiyat, QStringLiteral("7,5"));
    bitis->setFocus();
    editor->Tarife_DS.post();
    // BLMASKODU 0 picks the master row and not its version, which carries the same name.
    auto r = satirlar("SELECT * FROM AYARUCRET WHERE BLMASKODU = 0 AND TANIMI = 'Otopark'");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0]["BITIS1"].toDouble(), 2.0);
    // '7,5' as typed is stored as 7.5, so the comma is read as the decimal separator.
    EXPECT_DOUBLE_EQ(r[0]["UCRET1"].toDouble(), 7.5);
    // An editor-made tariff gets TARIFE_TURU 2; the standard tariff seeded in the delete test has
    // 1.
    EXPECT_EQ(r[0]["TARIFE_TURU"].toInt(), 2);
    // The main window's fee types list the new tariff.
    EXPECT_GE(f->ComboUCRET->findText(QStringLiteral("Otopark")), 0);
}

TEST_F(TarifeEditorTest, SavingAMasterAppliesTheTierAndDisabledFieldRules) {
    struct Durum {
        const char* ad;
        int hesaplama, detay, indirim;
        bool sabitKalir;
    };
    // Only the daily (1), normal (1) pair keeps the fixed fee, the calendar-day flag and the
    // discount; every tiered or dated pair saves them as zero.
    const Durum durumlar[] = {
        {"daily, normal: fixed fee, hours box and discount stay", 1, 1, 1, true},
        {"tiered, dated", 2, 2, 1, false},
        {"tiered, normal", 2, 1, 1, false},
        {"daily, dated", 1, 2, 1, false},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // GUN1 is typed as 9 and every tier end differs, which shows the stored starts are
        // derived. GUN1 becomes 0, GUN2 5 (the end of tier 1), GUN3 10, GUN4 30, and GUN4_1 31,
        // one past the third end.
        const double kod = ana(QStringLiteral("T%1").arg(++n),
                               {{"HESAPLAMA_TURU", d.hesaplama}, {"DETAY_KULLAN", d.detay}, {"GUNLUK", 10.0},
                                {"GUN1", 9}, {"GUN1_1", 5}, {"GUN2_1", 10}, {"GUN3_1", 30},
                                {"SABIT_PARK_UCRETI", 4.0}, {"SURE_HESABINI_SAATSIZYAP", 1},
                                {"IND_UYGULA", d.indirim}, {"IND_BASLAMA_SURESI", 2}, {"IND_ORANI", 40.0}});
        auto r = satirlar("SELECT * FROM AYARUCRET WHERE BLUCRKODU = :K", {{"K", kod}}).at(0);
        EXPECT_EQ(r["GUN1"].toInt(), 0);
        EXPECT_EQ(r["GUN2"].toInt(), 5);
        EXPECT_EQ(r["GUN3"].toInt(), 10);
        EXPECT_EQ(r["GUN4"].toInt(), 30);
        EXPECT_EQ(r["GUN4_1"].toInt(), 31);
        EXPECT_DOUBLE_EQ(r["SABIT_PARK_UCRETI"].toDouble(), d.sabitKalir ? 4.0 : 0.0);
        EXPECT_EQ(r["SURE_HESABINI_SAATSIZYAP"].toInt(), d.sabitKalir ? 1 : 0);
        EXPECT_EQ(r["IND_UYGULA"].toInt(), d.sabitKalir ? 1 : 0);
        EXPECT_EQ(r["IND_BASLAMA_SURESI"].toInt(), d.sabitKalir ? 2 : 0);
        EXPECT_DOUBLE_EQ(r["IND_ORANI"].toDouble(), d.sabitKalir ? 40.0 : 0.0);
    }
    // Without the discount its months and rate are cleared.
    const double kod = ana("Yok", {{"IND_UYGULA", 0}, {"IND_BASLAMA_SURESI", 2}, {"IND_ORANI", 40.0}});
    auto r = satirlar("SELECT * FROM AYARUCRET WHERE BLUCRKODU = :K", {{"K", kod}}).at(0);
    EXPECT_EQ(r["IND_BASLAMA_SURESI"].toInt(), 0);
    EXPECT_DOUBLE_EQ(r["IND_ORANI"].toDouble(), 0.0);
}

TEST_F(TarifeEditorTest, AMasterMissingItsNameOrDiscountValuesIsNotSaved) {
    struct Durum {
        const char* ad;
        QString tanim;
        Alanlar alanlar;
        QString mesaj;
    };
    const Durum durumlar[] = {
        {"blank name", QStringLiteral("   "), {}, QStringLiteral("Bu alana veri girmelisiniz : Tanım Adı")},
        {"discount without months", QStringLiteral("A"), {{"IND_UYGULA", 1}, {"IND_ORANI", 50.0}},
         QStringLiteral("Bu alana veri girmelisiniz : İndirim Başlangıcı (Ay Sonra)")},
        {"discount without rate", QStringLiteral("B"), {{"IND_UYGULA", 1}, {"IND_BASLAMA_SURESI", 1}},
         QStringLiteral("Bu alana veri girmelisiniz : İndirim Oranı")},
    };
    const int once = tarifeSayisi();
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        cevaplar.clear();
        db::DataSet& t = editor->Tarife_DS;
        t.append();
        // A name of three spaces counts as blank.
        t.fieldByName("TANIMI").setValue(d.tanim);
        for (const auto& [a, v] : d.alanlar)
            t.fieldByName(a).setValue(v);
        EXPECT_THROW(t.post(), ui::SilentAbort);
        // post threw after its one message; cancel drops the unsaved row, so the next case starts
        // with a clean append.
        t.cancel();
        ASSERT_EQ(cevaplar.count(), 1);
        EXPECT_EQ(cevaplar.last().text, d.mesaj);
    }
    // No case left a row behind.
    EXPECT_EQ(tarifeSayisi(), once);
}

// Every price of a tariff and of its dated versions takes no more than the
// largest amount: more is refused with the money boxes' message and
// nothing is stored; the largest amount itself is.
TEST_F(TarifeEditorTest, APriceLargerThanTheLargestAmountIsNotSaved) {
    const int once = tarifeSayisi();
    // 1,000,000,000 is one above the ceiling of 999,999,999. Each field is tried alone on its own
    // new row.
    for (const char* alan : {"UCRET1", "UCRET24", "GUNLUK", "ABONELIKUCRETI", "ICDISYIKAMA", "PESINUCRET",
                             "GUN_YUZDE4"}) {
        SCOPED_TRACE(alan);
        cevaplar.clear();
        db::DataSet& t = editor->Tarife_DS;
        t.append();
        t.fieldByName("TANIMI").setValue(QStringLiteral("Büyük"));
        t.fieldByName(alan).setValue(1000000000.0);
        EXPECT_THROW(t.post(), ui::SilentAbort);
        ASSERT_EQ(cevaplar.count(), 1);
        EXPECT_EQ(cevaplar.last().text, QStringLiteral("Bir tutar en fazla 999.999.999 olabilir."));
        t.cancel();
    }
    EXPECT_EQ(tarifeSayisi(), once);
    cevaplar.clear();
    // The ceiling itself saves without any message.
    const double kod = ana(QStringLiteral("En büyük"), {{"UCRET1", 999999999.0}, {"GUNLUK", 999999999.0}});
    EXPECT_EQ(cevaplar.count(), 0);
    EXPECT_DOUBLE_EQ(deger(QStringLiteral("SELECT UCRET1 FROM AYARUCRET WHERE BLUCRKODU = %1").arg(kod)).toDouble(),
                     999999999.0);

    // A dated version's price.
    ana(QStringLiteral("Tarihli"), {{"DETAY_KULLAN", 2}, {"GUNLUK", 10.0}});
    // Taken after the dated master exists, so the comparison below covers only the refused
    // version.
    const int surumOnce = tarifeSayisi();
    db::DataSet& s = editor->AyarUcret_DS;
    s.append();
    s.fieldByName("TARIFE_TARIHI").setValue(QDate(2024, 7, 1));
    s.fieldByName("GUNLUK").setValue(20.0);
    // 1e12 in a version's price is refused the same way as on the master.
    s.fieldByName("UCRET2").setValue(1e12);
    cevaplar.clear();
    EXPECT_THROW(s.post(), ui::SilentAbort);
    ASSERT_EQ(cevaplar.count(), 1);
    EXPECT_EQ(cevaplar.last().text, QStringLiteral("Bir tutar en fazla 999.999.999 olabilir."));
    s.cancel();
    EXPECT_EQ(tarifeSayisi(), surumOnce);
}

TEST_F(TarifeEditorTest, TheFirstSaveMakesOneVersionAndTheUnitFollowsTheMaster) {
    // 20 May 2024 becomes the first version's TARIFE_TARIHI.
    saatiKur(an(2024, 5, 20, 9, 0));
    const double kod = ana("Günlük", {{"GUNLUK", 35.0}, {"PESINUCRET", 12.0}, {"BITIS1", 2.0}, {"UCRET1", 6.0}});
    // Versions are found by BLMASKODU, the key of their master.
    auto s = satirlar("SELECT * FROM AYARUCRET WHERE BLMASKODU = :K", {{"K", kod}});
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["TARIFE_TARIHI"].toDate(), QDate(2024, 5, 20));
    EXPECT_EQ(s[0]["TANIMI"].toString(), "Günlük");
    EXPECT_DOUBLE_EQ(s[0]["GUNLUK"].toDouble(), 35.0);
    EXPECT_DOUBLE_EQ(s[0]["UCRET1"].toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(s[0]["PESINUCRET"].toDouble(), 12.0);

    // A second save adds no version; switching to minutes moves the
    // versions along.
    surum(QDate(2024, 6, 1), {{"GUNLUK", 40.0}});
    editor->Tarife_DS.edit();
    editor->Tarife_DS.fieldByName("SAATDAKIKA").setValue(QStringLiteral("1"));
    // Changing SAATDAKIKA on the master and posting rewrites it on every version, including the
    // one surum added.
    editor->Tarife_DS.post();
    s = satirlar("SELECT SAATDAKIKA, TANIMI FROM AYARUCRET WHERE BLMASKODU = :K", {{"K", kod}});
    ASSERT_EQ(s.size(), 2u);
    for (auto& r : s) {
        EXPECT_EQ(r["SAATDAKIKA"].toString(), "1");
        // The version added by hand carries its master's name too.
        EXPECT_EQ(r["TANIMI"].toString(), "Günlük");
    }
}

TEST_F(TarifeEditorTest, AVersionDateIsUniquePerMaster) {
    const double a = ana("A", {{"GUNLUK", 10.0}});
    surum(QDate(2024, 7, 1), {{"GUNLUK", 11.0}});
    // Creating B makes it the current master, so the next version goes under B.
    const double b = ana("B", {{"GUNLUK", 10.0}});
    // The same date under another master is allowed.
    surum(QDate(2024, 7, 1), {{"GUNLUK", 12.0}});
    ASSERT_EQ(cevaplar.count(), 0);

    ASSERT_TRUE(anayaGit(a));
    editor->AyarUcret_DS.append();
    editor->AyarUcret_DS.fieldByName("TARIFE_TARIHI").setValue(QDate(2024, 7, 1));
    editor->AyarUcret_DS.fieldByName("GUNLUK").setValue(13.0);
    // This is the date of A's existing version, so it is refused with one message, and the count
    // below stays 1.
    EXPECT_THROW(editor->AyarUcret_DS.post(), ui::SilentAbort);
    EXPECT_EQ(cevaplar.last().text, "İlgili geçerlilik tarihli bir tarife mevcut");
    editor->AyarUcret_DS.cancel();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM AYARUCRET WHERE BLMASKODU = :K AND TARIFE_TARIHI = '2024-07-01'",
                    {{"K", a}})
                  .toInt(),
              1);
    // A version moved onto its own date again is no duplicate.
    editor->AyarUcret_DS.locate("TARIFE_TARIHI", QDate(2024, 7, 1));
    // Editing the existing 1 July version keeps its date, and the uniqueness check must not count
    // the row against itself.
    editor->AyarUcret_DS.edit();
    editor->AyarUcret_DS.fieldByName("GUNLUK").setValue(14.0);
    editor->AyarUcret_DS.post();
    EXPECT_EQ(deger("SELECT GUNLUK FROM AYARUCRET WHERE BLMASKODU = :K AND TARIFE_TARIHI = '2024-07-01'",
                    {{"K", a}})
                  .toDouble(),
              14.0);
    // A dated master's version needs its daily price.
    ASSERT_TRUE(anayaGit(b));
    editor->Tarife_DS.edit();
    editor->Tarife_DS.fieldByName("DETAY_KULLAN").setValue(2);
    // A version without GUNLUK is refused only once B is dated (DETAY_KULLAN 2).
    editor->Tarife_DS.post();
    editor->AyarUcret_DS.append();
    editor->AyarUcret_DS.fieldByName("TARIFE_TARIHI").setValue(QDate(2024, 8, 1));
    EXPECT_THROW(editor->AyarUcret_DS.post(), ui::SilentAbort);
    EXPECT_EQ(cevaplar.last().text, "Bu alana veri girmelisiniz : Günlük Ücret");
    editor->AyarUcret_DS.cancel();
}

TEST_F(TarifeEditorTest, ATariffStillInUseIsNotDeleted) {
    struct Durum {
        const char* ad;
        std::function<void(double)> kullan;
        QString satir;
    };
    const Durum durumlar[] = {
        {"three subscribers",
         [this](double k) {
             // Three rows, so that the message shows the count 3.
             for (int i = 1; i <= 3; ++i)
                 satirEkle("ABONE", {{"BLABONEKODU", 100.0 + i}, {"UCR_TURU", k}});
         },
         QStringLiteral("Ücret Tarifesi Uygulanan 3 Abone Kaydı Mevcut.")},
        {"a subscriber's further vehicle",
         [this](double k) { satirEkle("ARAC", {{"BLARACKODU", 200.0}, {"PLAKA", QStringLiteral("34 AR 1")}, {"UCR_TURU", k}}); },
         QStringLiteral("Ücret Tarifesi Uygulanan 1 Abone Araç Kaydı Mevcut.")},
        {"a vehicle inside",
         [this](double k) { iceridekiArac(QStringLiteral("34 IC 1"), ProgramZamani.addSecs(-600), {{"UCR_TURU", k}}); },
         QStringLiteral("Ücret Tarifesi Uygulanan 1 Parktaki Araç Kaydı Mevcut.")},
        {"an impound record",
         [this](double k) { satirEkle("YEDIEMIN", {{"BLYEKODU", 300.0}, {"VANDRELTARIFESI", k}}); },
         QStringLiteral("Ücret Tarifesi Uygulanan 1 Yediemin Kaydı Mevcut.")},
        {"the automatic entry setting", [this](double k) { ayar("OTOGIRISUCR_TURU", k); },
         QStringLiteral("Ücret Tarifesi Uygulanan 1 Otomatik Giriş Ayarı Mevcut.")},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // A fresh tariff for each case, so each case's use is its only use.
        const double kod = ana(QStringLiteral("Kullanılan %1").arg(++n), {{"GUNLUK", 10.0}});
        d.kullan(kod);
        cevaplar.clear();
        ASSERT_TRUE(anayaGit(kod));
        // Deletion is refused with one message that names the use and its count.
        EXPECT_THROW(editor->TarifeSil(), ui::SilentAbort);
        ASSERT_EQ(cevaplar.count(), 1);
        EXPECT_TRUE(cevaplar.last().text.contains(d.satir)) << cevaplar.last().text.toStdString();
        // Subscribers alone get the subscriber wording.
        EXPECT_EQ(cevaplar.last().text.contains(QStringLiteral("Önce Bu Abonelerin Tarifelerini Değiştiriniz.")), n == 1);
        // Two rows remain: the master and the version its first save created.
        EXPECT_EQ(deger("SELECT COUNT(*) FROM AYARUCRET WHERE BLUCRKODU = :K OR BLMASKODU = :K2",
                        {{"K", kod}, {"K2", kod}})
                      .toInt(),
                  2);
    }
}

TEST_F(TarifeEditorTest, AUseThatCannotBeCountedKeepsTheTariff) {
    const double kod = ana("Denetlenemez", {{"GUNLUK", 10.0}});
    // An impound table without its tariff column: that use cannot be
    // counted, so the tariff counts as used.
    calistir("ALTER TABLE YEDIEMIN DROP VANDRELTARIFESI");
    ASSERT_TRUE(anayaGit(kod));
    cevaplar.clear();
    EXPECT_THROW(editor->TarifeSil(), ui::SilentAbort);
    ASSERT_EQ(cevaplar.count(), 1);
    EXPECT_TRUE(cevaplar.last().text.contains("Yediemin Kaydı Kullanımı Denetlenemedi."))
        << cevaplar.last().text.toStdString();
    // Only the master is counted here, through BLUCRKODU, hence 1.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM AYARUCRET WHERE BLUCRKODU = :K", {{"K", kod}}).toInt(), 1);
}

TEST_F(TarifeEditorTest, DeletingAskesThenRemovesTheMasterWithItsVersions) {
    const double kod = ana("Silinecek", {{"GUNLUK", 10.0}});
    surum(QDate(2024, 9, 1), {{"GUNLUK", 12.0}});
    const double kalan = ana("Kalan", {{"GUNLUK", 10.0}});
    // Counts a master together with its versions.
    auto say = [&](double k) {
        return deger("SELECT COUNT(*) FROM AYARUCRET WHERE BLUCRKODU = :K OR BLMASKODU = :K2", {{"K", k}, {"K2", k}})
            .toInt();
    };
    // Three rows: the master, its first version and the 1 September version.
    ASSERT_EQ(say(kod), 3);

    ASSERT_TRUE(anayaGit(kod));
    cevaplar.enqueue(A::No);
    // No to the confirmation aborts with SilentAbort and deletes nothing.
    EXPECT_THROW(editor->TarifeSil(), ui::SilentAbort);
    EXPECT_EQ(cevaplar.last().text, "Silinecek silinsin mi?");
    EXPECT_EQ(say(kod), 3);

    cevaplar.enqueue(A::Yes);
    // Yes removes the master and both of its versions; Kalan keeps its master and version, so it
    // still counts 2.
    editor->TarifeSil();
    EXPECT_EQ(say(kod), 0);
    EXPECT_EQ(say(kalan), 2);

    // The built-in standard tariff is never deleted.
    satirEkle("AYARUCRET", {{"BLUCRKODU", 9000.0}, {"BLMASKODU", 0.0}, {"TANIMI", QStringLiteral("Standart")},
                            {"TARIFE_TURU", 1}});
    // Reopened so that the directly inserted TARIFE_TURU 1 row is in the data set that anayaGit
    // searches.
    YenidenAc(editor->Tarife_DS);
    ASSERT_TRUE(anayaGit(9000));
    EXPECT_THROW(editor->TarifeSil(), ui::SilentAbort);
    EXPECT_EQ(cevaplar.last().text, "Standart tarife silinemez.");
    EXPECT_EQ(say(9000), 1);
}

TEST_F(TarifeEditorTest, GroupsFollowTheChosenKinds) {
    ana("G", {{"HESAPLAMA_TURU", 1}, {"DETAY_KULLAN", 1}, {"IND_UYGULA", 1}, {"IND_BASLAMA_SURESI", 1},
              {"IND_ORANI", 10.0}});
    // Shown because Qt reports isVisible as false for any widget whose window is hidden.
    editor->show();
    EXPECT_TRUE(editor->PanelNormal->isVisible());
    EXPECT_FALSE(editor->GroupTarifeDetay->isVisible());
    EXPECT_FALSE(editor->GroupKademe->isVisible());
    EXPECT_TRUE(editor->GroupIndirim->isVisible());
    EXPECT_TRUE(editor->DBEditSABIT_PARK_UCRETI->isEnabled());

    // "Kademeli" by a click: tiers shown, the daily-only fields off.
    editor->RadioHESAPLAMA_TURU->button(1)->click();
    // Button 1 of the group stores HESAPLAMA_TURU 2, so the button ids run one below the stored
    // value.
    EXPECT_EQ(editor->Tarife_DS.fieldByName("HESAPLAMA_TURU").asInteger(), 2);
    EXPECT_TRUE(editor->GroupKademe->isVisible());
    EXPECT_FALSE(editor->DBEditSABIT_PARK_UCRETI->isEnabled());
    EXPECT_FALSE(editor->CheckIND_UYGULA->isVisible());
    // "Detaylı Tarife": the versions instead of the master's own prices.
    editor->RadioDETAY_KULLAN->button(1)->click();
    EXPECT_FALSE(editor->PanelNormal->isVisible());
    EXPECT_TRUE(editor->GroupTarifeDetay->isVisible());
    // Drops the unposted edits the clicks made.
    editor->Tarife_DS.cancel();
    editor->hide();
}

} // namespace

// A band priced 0 is no free period: saving a tariff that has one says what
// it will do; a tariff without one, or one that counts calendar days, says
// nothing.
TEST_F(TarifeEditorTest, SavingABandPricedZeroSaysWhatItWillDo) {
    struct Durum {
        const char* ad;
        Alanlar alanlar;
        QString mesaj;   // empty: no message
    };
    // The message names the band number and its length in the tariff's unit: minutes when
    // SAATDAKIKA is '1', hours otherwise, with a decimal comma as in '2,5 Saat'.
    const QString gunluk = QStringLiteral(
        "Ücreti 0 olan süre dilimi: 1. dilim (15 Dakika)\r\n"
        "Bu dilim ücretsiz değildir: dilime düşen süre için Günlük Ücret alınır.\r\n"
        "Ücretsiz bir süre için Hesaplama Türü \"Kademeli\" olan bir tarife kullanınız.");
    // A band with an end but no price is reported as priced 0. A tariff that counts calendar days
    // gets no message.
    const Durum durumlar[] = {
        {"Günlük, first 15 minutes at 0",
         {{"SAATDAKIKA", QStringLiteral("1")}, {"BITIS1", 15.0}, {"UCRET1", 0.0}, {"BITIS2", 60.0}, {"UCRET2", 5.0},
          {"GUNLUK", 40.0}},
         gunluk},
        {"Günlük, a band with no price",
         {{"BITIS1", 1.0}, {"UCRET1", 5.0}, {"BITIS2", 2.5}, {"GUNLUK", 40.0}},
         QStringLiteral("Ücreti 0 olan süre dilimi: 2. dilim (2,5 Saat)\r\n"
                        "Bu dilim ücretsiz değildir: dilime düşen süre için Günlük Ücret alınır.\r\n"
                        "Ücretsiz bir süre için Hesaplama Türü \"Kademeli\" olan bir tarife kullanınız.")},
        {"Kademeli, first 15 minutes at 0",
         {{"HESAPLAMA_TURU", 2}, {"SAATDAKIKA", QStringLiteral("1")}, {"GUN1_1", 1}, {"GUN2_1", 2}, {"GUN3_1", 3},
          {"GUN_YUZDE1", 40.0}, {"GUN_YUZDE2", 30.0}, {"GUN_YUZDE3", 20.0}, {"GUN_YUZDE4", 10.0}, {"BITIS1", 15.0},
          {"UCRET1", 0.0}, {"BITIS2", 60.0}, {"UCRET2", 5.0}},
         QStringLiteral("Ücreti 0 olan süre dilimi: 1. dilim (15 Dakika)\r\n"
                        "Tam bir gün dolmamış kalışta bu dilime düşen süre ücretsizdir; tam günlerin ardından "
                        "kademenin gün ücreti alınır.")},
        {"every band priced", {{"BITIS1", 1.0}, {"UCRET1", 5.0}, {"GUNLUK", 40.0}}, QString()},
        {"calendar days: the bands are not used",
         {{"SURE_HESABINI_SAATSIZYAP", 1}, {"BITIS1", 1.0}, {"UCRET1", 0.0}, {"GUNLUK", 40.0}}, QString()},
    };
    int n = 0;
    // The keys are kept in case order, so the pricing checks below can pick the first and third
    // tariffs.
    std::vector<double> kodlar;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        cevaplar.clear();
        // Each save goes through even when a message appears.
        kodlar.push_back(ana(QStringLiteral("Sıfır %1").arg(++n), d.alanlar));
        if (d.mesaj.isEmpty()) {
            // On failure, this prints the unexpected message.
            EXPECT_EQ(cevaplar.count(), 0) << cevaplar.last().text.toStdString();
        } else {
            ASSERT_EQ(cevaplar.count(), 1);
            EXPECT_EQ(cevaplar.last().text, d.mesaj);
        }
    }
    // Saved all the same, and priced as the messages say: ten minutes in
    // the 0 band pay the day on the first, nothing on the third.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM AYARUCRET WHERE BLMASKODU = 0 AND TANIMI LIKE 'Sıfır%'").toInt(), 5);
    // Günlük: 10 minutes inside the 0-priced first band are charged the full daily fee of 40.
    EXPECT_EQ(ucret(kodlar[0], an(2024, 5, 17, 9, 0), an(2024, 5, 17, 9, 10)), 40);
    // Kademeli: the same 10 minutes cost nothing, because the stay is shorter than a full day.
    EXPECT_EQ(ucret(kodlar[2], an(2024, 5, 17, 9, 0), an(2024, 5, 17, 9, 10)), 0);
    // 40 minutes reach the 60-minute band, which is priced 5.
    EXPECT_EQ(ucret(kodlar[2], an(2024, 5, 17, 9, 0), an(2024, 5, 17, 9, 40)), 5);
}
