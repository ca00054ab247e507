// The seven list windows on a fresh database, as the program hands them to
// the main window: each built on the list frame keeps the names, keys and
// drop-downs its users, its print layouts and the tests find it by.
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/RxPopupMenu.h"
#include "platform/db/DataSet.h"
#include "records/accounts/F_HesapU.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/impound/F_YedEminU.h"
#include "records/movements/F_HareketU.h"
#include "records/phonebook/F_TelefonAdresU.h"
#include "records/settings/F_BariyerLogU.h"
#include "records/subscribers/F_AboneU.h"
#include "tests/records/KayitFormFixture.h"
#include "tests/support/Kisayol.h"
#include "tests/support/VakaAdi.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::kisayolu;

struct ListeVakasi {
    const char* ad;
    // Makes the list; gives its dataset and the filter edit that Enter
    // filters in.
    std::function<QDialog*(db::DataSetBase*& Liste, QString& Filtre)> yap;
    QString baslik;
    QString aracCubugu;
    bool tabloVar;
};
void PrintTo(const ListeVakasi& v, std::ostream* os) { *os << v.ad; }

class YediListe : public KayitFormFixture, public ::testing::WithParamInterface<ListeVakasi> {};

TEST_P(YediListe, KeepsItsNamesKeysAndDropDowns) {
    const ListeVakasi& v = GetParam();
    ui::ScriptedResponder kutular;
    db::DataSetBase* veri = nullptr;
    QString filtre;
    std::unique_ptr<QDialog> liste(v.yap(veri, filtre));
    ASSERT_NE(veri, nullptr);

    auto* baslik = liste->findChild<TMVFormHeader*>(QStringLiteral("MVFormHeader1"));
    ASSERT_NE(baslik, nullptr);
    EXPECT_EQ(baslik->Title(), v.baslik);
    ASSERT_NE(liste->findChild<QWidget*>(v.aracCubugu), nullptr);
    auto* grid = liste->findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->dataSet(), veri);
    EXPECT_NE(liste->findChild<QStatusBar*>(QStringLiteral("StatusBar1")), nullptr);

    // Enter in the filter runs the list.
    liste->show();
    auto* edit = liste->findChild<QLineEdit*>(filtre);
    ASSERT_NE(edit, nullptr);
    veri->close();
    kutular.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(veri->active()) << "Enter in " << filtre.toStdString() << " filters";
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
    EXPECT_TRUE(liste->isVisible());

    // "Yazdır" opens the print drop-down with the list's own layouts (they
    // are kept under the window's and the button's names), F4 too; "Tablo"
    // the grid menu.
    auto* yazdir = liste->findChild<QToolButton*>(QStringLiteral("ToolButtonYazdir"));
    ASSERT_NE(yazdir, nullptr);
    yazdir->click();
    EXPECT_TRUE(f->PopupOzelRapor->isVisible());
    EXPECT_EQ(f->BelgeAnahtari(), liste->objectName() + QStringLiteral("_ToolButtonYazdir"));
    f->PopupOzelRapor->hide();
    bool f4 = false;
    if (QShortcut* k = kisayolu(*liste, QKeySequence(Qt::Key_F4))) {
        emit k->activated();
        f4 = true;
    }
    for (QAction* a : liste->actions())
        if (a->shortcut() == QKeySequence(Qt::Key_F4)) {
            a->trigger();
            f4 = true;
        }
    ASSERT_TRUE(f4) << "F4 prints";
    EXPECT_TRUE(f->PopupOzelRapor->isVisible());
    f->PopupOzelRapor->hide();
    if (v.tabloVar) {
        auto* tablo = liste->findChild<QToolButton*>(QStringLiteral("ToolButtonTablo"));
        ASSERT_NE(tablo, nullptr);
        tablo->click();
        EXPECT_TRUE(f->PopupMenu1->isVisible());
        EXPECT_EQ(f->GridMenusuGridi.data(), grid);
        f->PopupMenu1->hide();
    }
    liste->hide();
}

template <class T>
ListeVakasi listeVakasi(const char* Ad, QString Baslik, const char* Filtre, std::function<db::DataSetBase*(T&)> Veri,
                 bool Tablo = true, const char* Cubuk = "ToolBar1") {
    return {Ad,
            [Veri, Filtre](db::DataSetBase*& Liste, QString& F) -> QDialog* {
                auto* l = new T;
                Liste = Veri(*l);
                F = QString::fromLatin1(Filtre);
                return l;
            },
            std::move(Baslik), QString::fromLatin1(Cubuk), Tablo};
}

const ListeVakasi kListeler[] = {
    listeVakasi<TF_HareketF>("movement list", QStringLiteral("Genel Giriş-Çıkış Raporu"), "EditPlaka",
                      [](TF_HareketF&) -> db::DataSetBase* { return &D_Genel->HareketAra_Ds; }),
    listeVakasi<TF_KasaHrF>("cash book", QStringLiteral("Genel Kasa Raporu"), "EditEvrakNo",
                     [](TF_KasaHrF&) -> db::DataSetBase* { return &D_Genel->KasaHrAra_Ds; }),
    listeVakasi<TF_AboneF>("subscriber list", QStringLiteral("Abone Listesi"), "EditADI",
                    [](TF_AboneF&) -> db::DataSetBase* { return &D_Genel->AboneAra2_Ds; }),
    listeVakasi<TF_BariyerLogF>("barrier log", QStringLiteral("Manuel Bariyer Kullanım Logları"), "EditACIKLAMA",
                         [](TF_BariyerLogF& l) -> db::DataSetBase* { return &l.BariyerLog_Q; }),
    listeVakasi<TF_HesapF>("tow truck accounts", QStringLiteral("Çekici Hareket Rapor"), "EditEVRAKNO",
                    [](TF_HesapF& l) -> db::DataSetBase* { return &l.Hesap_Q; }),
    listeVakasi<TF_YedEminF>("impound list", QStringLiteral("Yedi Emin Arama"), "EditPlaka",
                      [](TF_YedEminF& l) -> db::DataSetBase* { return &l.YedEmin_Q; }),
    listeVakasi<TF_TelefonAdresF>("phone book", QStringLiteral("Telefon Kayıt Arama"), "EditADI",
                           [](TF_TelefonAdresF& l) -> db::DataSetBase* { return &l.TelAd_Q; }, false, "AracCubugu"),
};
INSTANTIATE_TEST_SUITE_P(Listeler, YediListe, ::testing::ValuesIn(kListeler), vaka::Adi());

} // namespace
