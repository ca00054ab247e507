// The prepaid tariff choice: its list, and a prepaid entry and a prepaid
// exit after a day through the real main window with the record forms.
#include "records/tariffs/K_PesinGirisU.h"
#include "records/vehicles/K_UcretAlU.h"
#include "tests/records/KayitFormFixture.h"

#include <QScopeGuard>
#include <QTreeWidget>

using A = ui::Messages::Answer;

namespace {

// Each test here sees four tariffs: 21 and 22 without dates, and 23 and 24 with DETAY_KULLAN 2.
// Only tariff 24 has version rows in AYARUCRET, tied to it through BLMASKODU 24.
class TarifePesinTest : public KayitFormFixture {
protected:
    void SetUp() override {
        KayitFormFixture::SetUp();
        ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
        // Otomobil gives the list's first two rows: "Otomobil = 15,00" for its prepaid price and
        // "Otomobil (Günlük) = 40,00" for its daily price.
        tarife(21, QStringLiteral("Otomobil"), {{"PESINUCRET", 15.0}, {"GUNLUK", 40.0}});
        // Kamyon's prepaid price is 0, and the expected list has no Kamyon row, so a zero prepaid
        // price keeps a tariff out of the choice.
        tarife(22, QStringLiteral("Kamyon"), {{"PESINUCRET", 0.0}, {"GUNLUK", 90.0}});
        // Dated, with no version yet.
        tarife(23, QStringLiteral("Minibüs"), {{"PESINUCRET", 25.0}, {"GUNLUK", 60.0}, {"DETAY_KULLAN", 2}});
        // Dated, with two versions: the later one's daily price counts.
        tarife(24, QStringLiteral("Motor"), {{"PESINUCRET", 5.0}, {"GUNLUK", 99.0}, {"DETAY_KULLAN", 2}});
        // Two versions of tariff 24, with daily prices of 8 from January and 9 from March. The
        // list expects "Motor (Günlük) = 9,00", not the 99 on the tariff row or the older 8.
        satirEkle("AYARUCRET", {{"BLUCRKODU", 241.0}, {"BLMASKODU", 24.0}, {"TARIFE_TARIHI", QDate(2024, 1, 1)},
                                {"GUNLUK", 8.0}, {"TARIFE_TURU", 2}});
        satirEkle("AYARUCRET", {{"BLUCRKODU", 242.0}, {"BLMASKODU", 24.0}, {"TARIFE_TARIHI", QDate(2024, 3, 1)},
                                {"GUNLUK", 9.0}, {"TARIFE_TURU", 2}});
        // QTarife is reopened after the inserts above, so the dialogs built in the tests see these
        // tariffs.
        YenidenAc(dm->QTarife);
    }

    // Joins columns 0 and 1 of each top-level row as "name = price", in list order, so one
    // comparison checks both the order and the shown text.
    static QStringList satirlarOf(const QTreeWidget* l) {
        QStringList s;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            s << l->topLevelItem(i)->text(0) + QStringLiteral(" = ") + l->topLevelItem(i)->text(1);
        return s;
    }
};

TEST_F(TarifePesinTest, ListsEveryPrepaidTariffTwiceWithItsPrepaidAndDailyPrices) {
    const QString onceki = ParaFormati;
    // ",0.00" gives a comma decimal and two places, so 15 shows as "15,00". The scope guard puts
    // the old format back on any exit from the test, even after a failed assertion.
    ParaFormati = QStringLiteral(",0.00");
    auto geriVer = qScopeGuard([&] { ParaFormati = onceki; });
    TK_PesinGirisF d(f.get());
    EXPECT_EQ(satirlarOf(d.ListView1),
              (QStringList{"Otomobil = 15,00", "Otomobil (Günlük) = 40,00", "Minibüs = 25,00",
                           "Minibüs (Günlük) = 0,00", "Motor = 5,00", "Motor (Günlük) = 9,00"}));
    EXPECT_EQ(d.windowTitle(), "Peşin Giriş");
}

TEST_F(TarifePesinTest, TheChosenRowGivesTheTariffAndItsVariant) {
    struct Durum {
        int satir;
        int tarife;
        bool gunluk;
    };
    // The rows come in pairs, prepaid and then daily. Row 1 is Otomobil's daily row (21, true),
    // and row 5, the last, is Motor's daily row (24, true).
    for (const Durum& c : {Durum{0, 21, false}, Durum{1, 21, true}, Durum{5, 24, true}}) {
        SCOPED_TRACE(c.satir);
        // A new dialog for each case, so one case's accepted result cannot carry into the next.
        TK_PesinGirisF d(f.get());
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(c.satir));
        d.TarifeSec();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.SecilenTarife, c.tarife);
        EXPECT_EQ(d.GunlukSecildi, c.gunluk);
    }
    // No row chosen: the dialog stays and says so.
    TK_PesinGirisF d(f.get());
    d.ListView1->clearSelection();
    d.TarifeSec();
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The message goes through the recorded answers, so the last record is the text the operator
    // would have seen.
    EXPECT_EQ(cevaplar.last().text, "Listeden tarife seçiniz");
}

TEST_F(TarifePesinTest, PrepaidEntryAndExitAfterADayThroughTheMainWindow) {
    // With PesinCalisma set, entering a plate opens the prepaid tariff choice. The handler below
    // must already be registered when plakaGir runs, and the flag it returns proves the dialog
    // opened.
    PesinCalisma = true;
    // The operator picks "Otomobil" (prepaid, not daily) and presses Enter.
    auto secildi = modalda<TK_PesinGirisF>([](TK_PesinGirisF& d) {
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(0));
        QTest::keyClick(d.ListView1, Qt::Key_Return);
    });
    plakaGir(QStringLiteral("34 PSN 34"));
    ASSERT_TRUE(*secildi);
    auto g = hareketler(QStringLiteral("34 PSN 34"));
    ASSERT_EQ(g.size(), 1u);
    // Row 0 is tariff 21 in its prepaid variant, so the movement stores tariff 21 with
    // UCR_TURU_GUNLUK 0, and the prepaid 15 as already paid.
    EXPECT_EQ(g[0]["UCR_TURU"].toDouble(), 21.0);
    EXPECT_EQ(g[0]["UCR_TURU_GUNLUK"].toInt(), 0);
    EXPECT_DOUBLE_EQ(g[0]["ODENEN"].toDouble(), 15.0);
    EXPECT_EQ(g[0]["ARACDURUM"].toString(), "I");

    // A day and an hour later the exit asks for the difference to the
    // daily price, which the operator takes in the direct fee window.
    saatiKur(an(2024, 5, 18, 11, 0));
    GirisBeklemeSayaci = 0;
    QString plakaKutusu, aciklama;
    auto alindi = modalda<TK_UcretAlF>([&](TK_UcretAlF& d) {
        plakaKutusu = d.Plaka->text();
        aciklama = d.Aciklama->text();
        // Both the plate and the amount boxes are disabled, so the operator can only confirm what
        // the exit computed.
        EXPECT_FALSE(d.Plaka->isEnabled());
        EXPECT_FALSE(d.Ucret->isEnabled());
        d.ButtonTamam->click();
    });
    plakaGir(QStringLiteral("34 PSN 34"));
    ASSERT_TRUE(*alindi);
    EXPECT_EQ(plakaKutusu, "34 PSN 34");
    EXPECT_EQ(aciklama, "Peşin giriş fark ücreti");

    // h[0] is the entry movement, now closed, and h[1] is the separate movement for the
    // difference.
    auto h = hareketler(QStringLiteral("34 PSN 34"));
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0]["ARACDURUM"].toString(), "O");
    EXPECT_EQ(h[0]["CIKISTARIHI"].toDate(), QDate(2024, 5, 18));
    // The difference is a paid, closed movement of its own, in cash.
    auto& fark = h[1];
    EXPECT_EQ(fark["ARACDURUM"].toString(), "O");
    // 25 is the daily price of tariff 21 (40) less the 15 paid at entry.
    EXPECT_DOUBLE_EQ(fark["EKUCRET"].toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(fark["ODENEN"].toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(fark["TOPLAMUCRET"].toDouble(), 25.0);
    EXPECT_EQ(fark["ODEMETURU"].toInt(), 0);
    EXPECT_EQ(fark["TUTARTURU"].toString(), "2");
    EXPECT_EQ(fark["ACIKLA"].toString(), "Peşin giriş fark ücreti");
    EXPECT_EQ(fark["CIKISTARIHI"].toDate(), QDate(2024, 5, 18));
    EXPECT_EQ(fark["CIKISSAATI"].toTime(), QTime(11, 0));
}

// Pressing Vazgeç in the fee window must not leave a difference movement or a closed entry. The
// only movement stays 'I'.
TEST_F(TarifePesinTest, ADifferenceNotTakenPutsTheVehicleBackInside) {
    PesinCalisma = true;
    // PESIN 1 marks the stored movement as a prepaid entry with 15 paid, the same state the
    // previous test's entry produced.
    iceridekiArac(QStringLiteral("06 PSN 6"), an(2024, 5, 15, 9, 0),
                  {{"UCR_TURU", 21.0}, {"UCR_TURU_GUNLUK", 0}, {"ODENEN", 15.0}, {"PESIN", 1}});
    auto vazgecildi = modalda<TK_UcretAlF>([](TK_UcretAlF& d) { d.ButtonVazgec->click(); });
    plakaGir(QStringLiteral("06 PSN 6"));
    ASSERT_TRUE(*vazgecildi);
    auto h = hareketler(QStringLiteral("06 PSN 6"));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0]["ARACDURUM"].toString(), "I");
}

} // namespace
