// Rows an earlier build left beside rows written now: debts it wrote off
// as if paid, rows whose amounts are beyond the money boxes' bounds. What a
// plate owes, the cash book's totals and the entry and exit report's totals
// agree, kind by kind, and a total is never shown whole when it is not.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GuncellemeMaddeleri.h"
#include "data/MvKPasswordGuncelle.h"
#include "data/ParaKurallari.h"
#include "platform/db/Transaction.h"
#include "platform/text/FormatFloat.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/movements/F_HareketU.h"
#include "records/movements/HareketSorgusu.h"
#include "records/movements/HareketToplamlari.h"
#include "records/payment/K_OdemeU.h"
#include "tests/records/KayitFormFixture.h"
#include "tests/support/GuncellemeMaddesi.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

class EskiSatirlar : public KayitFormFixture {
public:
    void SetUp() override {
        KayitFormFixture::SetUp();
        basamak(2);
    }
    void TearDown() override {
        HassasiyetAyarla(2);
        KayitFormFixture::TearDown();
    }

    void basamak(int b) {
        ayar(QStringLiteral("HASSASIYET"), b);
        dm->SayiFormatlariAyarla();
    }

    // An exit of 17.05.2024 as stored; returns its key.
    double cikis(const QString& plaka, const Alanlar& ek) {
        return iceridekiArac(plaka, QDateTime(QDate(2024, 5, 17), QTime(7, 0)),
                             birlestir({{"ARACDURUM", QStringLiteral("O")},
                                        {"CIKISTARIHI", QDate(2024, 5, 17)},
                                        {"CIKISSAATI", QTime(9, 0)},
                                        {"ODEMETURU", 0},
                                        {"KASA", QStringLiteral("0")},
                                        {"TUTARTURU", QStringLiteral("2")}},
                                       ek));
    }

    // "Genel Kasa Raporu" over every row: expense, income.
    std::pair<double, double> kasaToplamlari() {
        dm->Vandrel_Tr.commitRetaining();
        TF_KasaHrF kasa;
        kasa.FormShow();
        kasa.IQGrapFiltreleClick();
        kasa.ToplamlariBekle();
        if (kasa.Alt_T.recordCount() != 1)
            return {NAN, NAN};
        return {kasa.Alt_T.fieldByName(QStringLiteral("GIDER")).asFloat(),
                kasa.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat()};
    }

    // The entry and exit report's totals for one "İşlem".
    THareketToplami rapor(THareketIslem Islem) {
        THareketFiltresi filtre;
        filtre.Islem = Islem;
        db::Transaction tr(dm->Vandrel_DB);
        tr.start();
        const THareketToplami t = HareketToplami(dm->Vandrel_DB, tr, HareketListeSorgusu(filtre));
        tr.commit();
        return t;
    }

    using KayitFormFixture::dm;
};

// One row as an earlier build left it, and what it is once the upgrade
// has run.
struct Eski {
    const char* ad;
    const char* plaka;
    double toplam, odenen;
    const char* aciklama;
    double sonToplam, sonOdenen;
    int odemeTuru = 0;
};

const Eski kEskiler[] = {
    {"paid in cash", "34 ES 1", 10, 10, "", 10, 10},
    {"part paid, owes the rest", "34 ES 1", 20, 5, "", 20, 5},
    {"written off whole as paid", "34 ES 2", 30, 30, "Borç silindi: 30,00 - AYSE 10.05.2024 09:00:00", 0, 0},
    {"written off as paid after a part was paid", "34 ES 2", 25, 25,
     "Borç silindi: 15,00 - AYSE 10.05.2024 09:00:00", 10, 10},
    {"written off below a note, in thousands", "34 ES 3", 2000, 2000,
     "Ön cam | Borç silindi: 1.234,50 - AYSE 10.05.2024 09:00:00", 765.5, 765.5},
    {"two notes: the last write-off left the row", "34 ES 3", 40, 40,
     "Borç silindi: 5,00 - ALI 01.05.2024 09:00:00 | Borç silindi: 12,00 - AYSE 10.05.2024 09:00:00", 28, 28},
    {"written off, then changed on the card", "34 ES 4", 40, 35, "Borç silindi: 40,00 - AYSE 10.05.2024 09:00:00",
     40, 35},
    {"a note that only looks like one", "34 ES 4", 12, 12, "Borç silindi: on iki - AYSE 10.05.2024 09:00:00", 12, 12},
    {"a note above the charge", "34 ES 4", 20, 20, "Borç silindi: 50,00 - AYSE 10.05.2024 09:00:00", 20, 20},
    {"paid more, settling an old debt", "34 ES 5", 5, 15, "", 5, 15},
    {"paid by card", "34 ES 6", 9, 9, "", 9, 9, 1},
};

TEST_F(EskiSatirlar, DebtsWrittenOffAsPaidAreTakenOutOnceAndEveryTotalAgrees) {
    // The item as a file of an earlier build meets it: its marker not there
    // yet (the marker of this copy is its own, so that the real one stays).
    GuncellemeMaddesi eskiDosyada = testsupport::guncellemeMaddesi(QStringLiteral("Update_SilinenBorclar"));
    for (QString& satir : eskiDosyada.satirlar)
        satir.replace(QStringLiteral("UPDATEGEN_SILINENBORC"), QStringLiteral("UPDATEGEN_SILINENBORC_ESKI"));
    std::vector<double> kodlar;
    for (const Eski& e : kEskiler)
        kodlar.push_back(cikis(QString::fromUtf8(e.plaka), {{"TOPLAMUCRET", e.toplam},
                                                            {"ODENEN", e.odenen},
                                                            {"ODEMETURU", e.odemeTuru},
                                                            {"ACIKLA", QString::fromUtf8(e.aciklama)}}));
    // The cash card's own rows: an expense of 7 and an income of 3.
    for (const auto& [tur, tutar] : {std::pair{"1", 7.0}, std::pair{"2", 3.0}})
        satirEkle(QStringLiteral("HAREKET"), {{"BLHRKKODU", deger("SELECT GEN_ID(HAREKET_GEN, 1) FROM RDB$DATABASE")},
                                              {"KASA", QStringLiteral("1")},
                                              {"TUTARTURU", QString::fromLatin1(tur)},
                                              {"ODEMETURU", 0},
                                              {"ODENEN", tutar},
                                              {"CIKISTARIHI", QDate(2024, 5, 17)}});

    GuncellemeRaporuAl();
    ASSERT_TRUE(VeritabaniGuncelle(dm->Vandrel_DB, dm.home.path(), QStringLiteral("PXW_TURK"), {eskiDosyada}));
    // What it took out, for the administrator and the log, by day and plate.
    const QStringList bilgi = GuncellemeRaporuAl();
    ASSERT_EQ(bilgi.size(), 2) << bilgi.join('\n').toStdString();
    EXPECT_EQ(bilgi[0], QStringLiteral("Silinen borçlar ödenmiş sayılmıştı; kasa defterinden ve giriş çıkış "
                                       "raporundan çıkarılanlar: 4 hareket, 2 plaka, toplam 1291,50."));
    EXPECT_TRUE(bilgi[1].startsWith(QStringLiteral("17.05.2024: 4 hareket, toplam 1291,50 ("))) << bilgi[1].toStdString();
    EXPECT_TRUE(bilgi[1].contains(QStringLiteral("34 ES 3 = 1234,50"))) << bilgi[1].toStdString();
    for (std::size_t i = 0; i < std::size(kEskiler); ++i) {
        const Eski& e = kEskiler[i];
        SCOPED_TRACE(e.ad);
        const auto r = satirlar(QStringLiteral("SELECT TOPLAMUCRET, ODENEN, ACIKLA FROM HAREKET WHERE BLHRKKODU=:K"),
                                {{QStringLiteral("K"), kodlar[i]}});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_DOUBLE_EQ(r[0].at("TOPLAMUCRET").toDouble(), e.sonToplam);
        EXPECT_DOUBLE_EQ(r[0].at("ODENEN").toDouble(), e.sonOdenen);
        EXPECT_EQ(r[0].at("ACIKLA").toString(), QString::fromUtf8(e.aciklama)) << "the note keeps the trace";
    }
    // Applied once: a second run takes nothing off again, and neither does
    // the item on a file this build made.
    EXPECT_FALSE(VeritabaniGuncelle(dm->Vandrel_DB, dm.home.path(), QStringLiteral("PXW_TURK"), {eskiDosyada}));
    EXPECT_FALSE(VeritabaniGuncelle(dm->Vandrel_DB, dm.home.path(), QStringLiteral("PXW_TURK"),
                                    {testsupport::guncellemeMaddesi(QStringLiteral("Update_SilinenBorclar"))}));
    EXPECT_DOUBLE_EQ(deger(QStringLiteral("SELECT SUM(ODENEN) FROM HAREKET WHERE KASA='0'")).toDouble(), 909.5);

    // Now a write-off of this build: what 34 ES 1 still owes (15) goes.
    EXPECT_EQ(PlakaBorclariniSil(dm->Vandrel_DB, dm->Vandrel_Tr, QStringLiteral("34 ES 1"), QStringLiteral("AYSE"),
                                 QDateTime(QDate(2024, 5, 18), QTime(10, 0))),
              1);
    dm->Vandrel_Tr.commitRetaining();

    // What each plate owes, as the payment screen asks it.
    const std::pair<const char*, double> borclar[] = {
        {"34 ES 1", 0}, {"34 ES 2", 0}, {"34 ES 3", 0}, {"34 ES 4", 5}, {"34 ES 5", -10}, {"34 ES 6", 0},
    };
    for (const auto& [plaka, borc] : borclar)
        EXPECT_DOUBLE_EQ(PlakaBakiye(QString::fromLatin1(plaka)), borc) << plaka;

    // The cash book: the cash taken at the exits (900,50, nothing for the
    // debts written off) and the cash card's own 3 of income; 7 of expense.
    const auto [gider, gelir] = kasaToplamlari();
    EXPECT_DOUBLE_EQ(gider, 7.0);
    EXPECT_DOUBLE_EQ(gelir, 903.5);
    // The entry and exit report, kind by kind: its cash is the cash book's
    // income from the exits.
    const THareketToplami nakit = rapor(THareketIslem::Nakit);
    EXPECT_DOUBLE_EQ(nakit.Ucret, 895.5);
    EXPECT_DOUBLE_EQ(nakit.Odenen, 900.5);
    EXPECT_DOUBLE_EQ(nakit.Odenen + 3.0, gelir);
    const THareketToplami kart = rapor(THareketIslem::KrediKarti);
    EXPECT_DOUBLE_EQ(kart.Ucret, 9.0);
    EXPECT_DOUBLE_EQ(kart.Odenen, 9.0);
    const THareketToplami hepsi = rapor(THareketIslem::Hepsi);
    EXPECT_EQ(hepsi.Sayi, static_cast<qint64>(std::size(kEskiler)));
    EXPECT_DOUBLE_EQ(hepsi.Ucret, nakit.Ucret + kart.Ucret);
    EXPECT_DOUBLE_EQ(hepsi.Odenen, nakit.Odenen + kart.Odenen);
    EXPECT_EQ(hepsi.SinirDisi.Sayi, 0);
    EXPECT_TRUE(kutular().isEmpty()) << kutular().join('|').toStdString();
}

// Rows stored before the money boxes had their bounds, beyond them either
// way: the cash book and the report add them (no overflow, no cut), and
// say that their totals are not whole, naming the rows.
TEST_F(EskiSatirlar, TotalsHoldAmountsBeyondTheBoundsAndNameTheirRows) {
    struct Durum {
        int basamak;
        double buyuk;        // the old row's amount
        double toplam;       // the cash book's income and the report's charge
    } durumlar[] = {
        {0, 1e13, 1e13 + 12},          // overflowed the totals' statement before
        {2, 1e13, 1e13 + 12.34},
        {2, -2e13, -2e13 + 12.34},
        {5, 6e15, 6e15 + 12.34},       // beyond what the money texts show whole
        {2, 1e17, 1e17 + 12.34},       // its money text does not fit 25 places
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.buyuk);
        SCOPED_TRACE(d.basamak);
        basamak(d.basamak);
        cevaplar.clear();
        cikis(QStringLiteral("34 BY 1"), {{"TOPLAMUCRET", 12.34}, {"ODENEN", 12.34}});
        // Within the bounds every total is whole and nothing is said.
        const double kucuk = ParaYuvarla(12.34);
        EXPECT_EQ(kasaToplamlari().second, kucuk);
        EXPECT_EQ(rapor(THareketIslem::Hepsi).Ucret, kucuk);
        EXPECT_TRUE(kutular().isEmpty()) << kutular().join('|').toStdString();

        const double kod = cikis(QStringLiteral("34 BY 2"), {{"TOPLAMUCRET", d.buyuk}, {"ODENEN", d.buyuk}});
        const QString ad = QString::number(static_cast<qint64>(kod));
        if (d.buyuk > 0) {
            EXPECT_EQ(kasaToplamlari().second, d.toplam);
            ASSERT_EQ(kutular().size(), 1);
            EXPECT_TRUE(kutular()[0].startsWith(QStringLiteral("Toplamlar tam değildir: 1 hareketin tutarı "
                                                               "999.999.999 sınırını aşıyor (Bl.Kodu: ") +
                                                ad + QStringLiteral(")")))
                << kutular()[0].toStdString();
        }
        const THareketToplami t = rapor(THareketIslem::Hepsi);
        EXPECT_EQ(t.Ucret, d.toplam);
        EXPECT_EQ(t.Odenen, d.toplam);
        EXPECT_EQ(t.SinirDisi.Sayi, 1);
        EXPECT_EQ(t.SinirDisi.Kodlar, QStringList{ad});

        // The report window: its labels and the totals row its layouts
        // print hold the whole text, and it tells the same.
        cevaplar.clear();
        TF_HareketF liste;
        liste.IQGrapHepsiClick();
        liste.AltToplamHesapla();
        const QString metin = text::formatFloat(ParaFormati, d.toplam);
        EXPECT_EQ(liste.LabelUcretToplami->text(), metin);
        EXPECT_EQ(dm->Rx_T.fieldByName(QStringLiteral("TOPLAMUCRET")).asString(), metin);
        ASSERT_EQ(kutular().size(), 1);
        EXPECT_TRUE(kutular()[0].contains(QStringLiteral("(Bl.Kodu: ") + ad + QStringLiteral(")")));
        calistir(QStringLiteral("DELETE FROM HAREKET"));
    }
}

// Totals within the bounds but too large to show to their last digit at
// the site's precision are told so, not shown as if whole.
TEST_F(EskiSatirlar, ATotalBeyondWhatTheMoneyTextShowsWholeIsTold) {
    basamak(5);
    // 101 rows of 999.999.999,99999: above 10^11 at five decimals.
    calistir(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 101) DO BEGIN "
                            "INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, ODEMETURU, KASA, TUTARTURU, TOPLAMUCRET, "
                            "ODENEN, CIKISTARIHI) VALUES (GEN_ID(HAREKET_GEN, 1), '34 BT 1', 'O', 0, '0', '2', "
                            "999999999.99999, 999999999.99999, '17.05.2024'); I = I + 1; END END"));
    kasaToplamlari();
    ASSERT_EQ(kutular().size(), 1);
    EXPECT_EQ(kutular()[0],
              QStringLiteral("Toplamlar tam değildir: bir toplam son basamağına kadar gösterilemeyecek kadar büyük."));
    const THareketToplami t = rapor(THareketIslem::Hepsi);
    EXPECT_EQ(t.SinirDisi.Sayi, 0);
    EXPECT_NEAR(t.Odenen, 101 * 999999999.99999, 1e-3);
}

} // namespace
