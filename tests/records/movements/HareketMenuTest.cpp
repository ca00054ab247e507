// The main window opens the movement reports, the cash book and the
// subscription extension from its menu and buttons, and prints a list
// through the print drop-down with the document's settings file and
// default layout.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/cashbook/K_KasaHrU.h"
#include "records/movements/F_HareketU.h"
#include "records/subscribers/K_AboneUzatU.h"
#include "tests/records/KayitFormFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Adds nothing to KayitFormFixture; the tests below use the main window and data modules it
// prepares.
class HareketMenuTest : public KayitFormFixture {};

// Each menu action's window is checked from inside its modal dialog, because only then are the
// form pointers set; once the dialog closes, F_HareketF and F_KasaHrF must both be null again, so
// no window outlives its case.
TEST_F(HareketMenuTest, MenuItemsOpenTheirWindows) {
    // The two movement items open the same form and differ only by its Gunluk flag and, for the
    // daily one, RaporModu; the new-cash-entry item is recognised by the cash dataset being in
    // edit.
    const struct {
        const char* oge;
        std::function<bool()> acik;
    } durumlar[] = {
        {"AraKayd1", [] { return F_HareketF && !F_HareketF->Gunluk; }},
        {"Tmkursiyerler3", [] { return F_HareketF && F_HareketF->Gunluk && RaporModu == QLatin1String("GUNLUK"); }},
        {"GenelKasaRaporu1", [] { return F_KasaHrF && !F_KasaHrF->Gunluk; }},
        {"GnlkKasaRaporu1", [] { return F_KasaHrF && F_KasaHrF->Gunluk; }},
        {"YeniKasaHareketi1", [] { return K_KasaHrF && D_Genel->KasaHr_Ds.editing(); }},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.oge);
        // A missing action ends the whole test here, before anything is triggered.
        QAction* a = f->MenuOgesi(QString::fromLatin1(d.oge));
        ASSERT_NE(a, nullptr);
        bool goruldu = false;
        // The pending cash insert is cancelled before rejecting, so the shared KasaHr_Ds is not
        // left in edit for the following items and tests.
        auto calisti = modalda<QDialog>([&](QDialog& w) {
            goruldu = d.acik();
            if (D_Genel->KasaHr_Ds.editing())
                D_Genel->KasaHr_Ds.cancel();
            w.reject();
        });
        // trigger() returns only after the callback has rejected the dialog, so the checks below
        // see it already closed.
        a->trigger();
        EXPECT_TRUE(*calisti);
        EXPECT_TRUE(goruldu);
        EXPECT_EQ(F_HareketF, nullptr);
        EXPECT_EQ(F_KasaHrF, nullptr);
    }
    // Checked once, after every item has run: the daily report must leave RaporModu empty when it
    // closes.
    EXPECT_TRUE(RaporModu.isEmpty());
}

// "Yazdır" of the movement list: the document key is the list's form and
// button, the totals row is computed first.
TEST_F(HareketMenuTest, PrintButtonUsesTheListsDocument) {
    QString ayar, varsayilan;
    // The replaced DosyasiAl records the settings path and the default layout it is asked for, so
    // both can be compared after the list closes.
    f->Raporlar.DosyasiAl = [&](const QString& a, const QString& v) {
        ayar = a;
        varsayilan = v;
        return QString();
    };
    auto calisti = modalda<TF_HareketF>([&](TF_HareketF& l) {
        l.IQGrapHepsiClick();
        // The button shows the drop-down and sets the document key; the popup is then hidden and
        // its first action is run by hand instead of through the menu.
        l.ToolButtonYazdir->click();
        EXPECT_EQ(f->BelgeAnahtari(), QStringLiteral("F_HareketF_ToolButtonYazdir"));
        f->PopupOzelRapor->hide();
        // This call builds the settings path from the key current at this moment, so the ini
        // expected below is the print button's and not ToolButtonALT's.
        f->Yazdir1Click(f->PopupOzelRapor->actions().value(0));
        // A second button sets a key of its own but prints nothing, showing that the key follows
        // the clicked button.
        l.ToolButtonALT->click();
        EXPECT_EQ(f->BelgeAnahtari(), QStringLiteral("F_HareketF_ToolButtonALT"));
        f->PopupOzelRapor->hide();
        l.reject();
    });
    f->FormAc(QStringLiteral("TF_HareketF"));
    ASSERT_TRUE(*calisti);
    EXPECT_EQ(ayar, IniDizini() + QStringLiteral("F_HareketF_ToolButtonYazdir.ini"));
    EXPECT_EQ(varsayilan, DefDizaynDizini() + QStringLiteral("Hareket.mlf"));
    EXPECT_EQ(dm->Rx_T.fieldByName(QStringLiteral("RAPORBASLIK")).asString(),
              QStringLiteral("Genel Giriş-Çıkış Raporu"));
    EXPECT_FALSE(f->Formlar.HareketAltToplamHesapla);
}

// The cash card's receipt button prints through the drop-down with its own
// document: "kasaMakbuz.rap" unless its settings name another layout.
TEST_F(HareketMenuTest, CashCardReceiptButtonUsesTheReceiptDocument) {
    QString ayar, varsayilan;
    f->Raporlar.DosyasiAl = [&](const QString& a, const QString& v) {
        ayar = a;
        varsayilan = v;
        return QString();
    };
    auto calisti = modalda<TK_KasaHrF>([&](TK_KasaHrF& k) {
        // The cash card's button shows the same drop-down the lists use, keyed by the card's form
        // and button names.
        k.ToolButton1->click();
        EXPECT_TRUE(f->PopupOzelRapor->isVisible());
        EXPECT_EQ(f->BelgeAnahtari(), QStringLiteral("K_KasaHrF_ToolButton1"));
        f->PopupOzelRapor->hide();
        f->Yazdir1Click(f->PopupOzelRapor->actions().value(0));
        if (D_Genel->KasaHr_Ds.editing())
            D_Genel->KasaHr_Ds.cancel();
        static_cast<QDialog&>(k).reject();
    });
    f->MenuOgesi(QStringLiteral("YeniKasaHareketi1"))->trigger();
    ASSERT_TRUE(*calisti);
    EXPECT_EQ(ayar, IniDizini() + QStringLiteral("K_KasaHrF_ToolButton1.ini"));
    EXPECT_EQ(varsayilan, DefDizaynDizini() + QStringLiteral("kasaMakbuz.rap"));
}

// The subscriber card's "Abonelik Uzat" opens the extension on its
// subscriber.
TEST_F(HareketMenuTest, SubscriberCardOpensTheExtension) {
    // The 250 expected from Tutar() is this tariff's ABONELIKUCRETI, reached through the
    // subscriber's UCR_TURU of 9.
    satirEkle(QStringLiteral("AYARUCRET"), {{"BLUCRKODU", 9.0},
                                            {"BLMASKODU", 0.0},
                                            {"TANIMI", QStringLiteral("Aylık")},
                                            {"TARIFE_TURU", 2},
                                            {"ABONELIKUCRETI", 250.0}});
    satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 5.0},
                                        {"ADI", QStringLiteral("Ayşe")},
                                        {"SOYADI", QStringLiteral("Yılmaz")},
                                        {"PLAKA", QStringLiteral("34 AB 12")},
                                        {"AKTIF", QStringLiteral("1")},
                                        {"UCR_TURU", 9},
                                        {"ABONELIKBITIS", QDate(2024, 6, 30)}});
    // The tariff query is reopened to include the row above, and Abone_Ds is placed on subscriber
    // 5, the row the extension opens on.
    YenidenAc(dm->QTarife);
    dm->Abone_Ds.open();
    ASSERT_TRUE(dm->Abone_Ds.locate(QStringLiteral("BLABONEKODU"), 5.0));
    QString plaka;
    double tutar = 0;
    auto calisti = modalda<TK_AboneUzatF>([&](TK_AboneUzatF& u) {
        plaka = u.LabelPLAKA->text();
        tutar = u.Tutar();
        u.reject();
    });
    f->FormAc(QStringLiteral("TK_AboneUzatF"));
    ASSERT_TRUE(*calisti);
    EXPECT_EQ(plaka, QStringLiteral("34 AB 12"));
    EXPECT_DOUBLE_EQ(tutar, 250);
    EXPECT_EQ(K_AboneUzatF, nullptr);
}

} // namespace
