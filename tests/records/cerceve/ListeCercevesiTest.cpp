// The list frame on its own: a window built on it the way the lists build
// theirs, over a table in memory. This program links the frame and the
// in-house controls only, so the frame cannot lean on the main window.
#include "records/ListeCercevesiU.h"

#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/Kisayol.h"
#include "tests/support/VakaAdi.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A window, its list's table in memory and the frame on it.
struct ListePenceresi {
    // The dialog the frame builds into: tests find its widgets by object name under it and read
    // its visibility and result.
    QDialog form;
    db::MemTable Liste{QStringLiteral("Liste")};
    // Null here; each derived window creates the frame with new on the form and keeps only this
    // pointer to it.
    liste::TListeCercevesi* C = nullptr;
};

// A window built on the frame as a list builds its own: a filter edit with
// Enter, one without, a default button that Enter must never reach, the
// grid over a table in memory, the totals grid, the status bar and keys.
struct OrnekListe : ListePenceresi {
    // The totals table has two fields, but only GELIR gets a title, so the build test can check
    // that the totals grid drops the untitled one.
    db::MemTable Toplam{QStringLiteral("Toplam")};
    QLineEdit* Filtre = nullptr;
    QLineEdit* Serbest = nullptr;
    QPushButton* Varsayilan = nullptr;
    QToolButton* Yazdir = nullptr;
    QToolButton* Kapat = nullptr;
    std::vector<QToolButton*> Komutlar;
    // Each counter is bumped by exactly one action lambda. The Enter cases press two keys, so a
    // route that takes Enter reads 2.
    int filtrelendi = 0, acildi = 0, varsayilan = 0, yazdirildi = 0, hepsi = 0;

    // EnterTutulur decides whether C->EnterTutulur() is called. That choice decides whether Enter
    // on a plain edit is held back or reaches the default button.
    explicit OrnekListe(bool EnterTutulur) {
        // Fields are declared while Liste is closed; the table is opened only after the grid and
        // status bar exist.
        Liste.addField(QStringLiteral("GIREN"), db::FieldType::String, 20);
        Liste.addField(QStringLiteral("PLAKA"), db::FieldType::String, 20);
        Liste.addField(QStringLiteral("TUTAR"), db::FieldType::Float);
        Toplam.addField(QStringLiteral("GELIR"), db::FieldType::Float);
        Toplam.addField(QStringLiteral("GIDER"), db::FieldType::Float);
        // Toplam is opened before its grid is made, so the grid meets an open table with more
        // fields than titled columns.
        Toplam.open();

        // The toolbar is made first. The build test checks that buttons added afterwards sit on
        // ToolBar1.
        C = new liste::TListeCercevesi(&form, QStringLiteral("Örnek Liste"));
        C->AracCubugu();
        // The brace list gives object name, caption and tooltip. Kapat below gives no tooltip.
        Yazdir = C->AracDugmesi({"ToolButtonYazdir", QStringLiteral("Yazdır"), QStringLiteral("Yazdır (F4)")});
        Kapat = C->AracDugmesi({"ToolButtonKapat", QStringLiteral("Kapat")});
        auto* filtreler = new QVBoxLayout;
        Filtre = new QLineEdit(&form);
        Serbest = new QLineEdit(&form);
        Varsayilan = new QPushButton(QStringLiteral("Tamam"), &form);
        // Enter would reach this default button unless the frame holds it back; its clicks count
        // into varsayilan.
        Varsayilan->setDefault(true);
        filtreler->addWidget(Filtre);
        filtreler->addWidget(Serbest);
        filtreler->addWidget(Varsayilan);
        // The buttons come back in the order given. The tests take Komutlar[0] as Filtrele and
        // Komutlar[1] as Hepsi.
        Komutlar = C->Komutlar(&form, filtreler,
                               {{"IQGrapFiltrele", QStringLiteral("Filtrele"), QStringLiteral("Filtrele (F2)")},
                                {"IQGrapHepsi", QStringLiteral("Hepsi")}});
        C->Duzen()->addLayout(filtreler);
        // Each column is a field, a title and an optional width. GIREN and TUTAR take the default
        // 70, while PLAKA keeps its own 120.
        C->Duzen()->addWidget(C->Grid(&Liste, {{"GIREN", "Giriş Yapan"}, {"PLAKA", "Plaka", 120}, {"TUTAR", "Tutar"}},
                                      70));
        // The height of 64 is checked in the build test.
        C->Duzen()->addWidget(C->ToplamGridi(&Toplam, {{"GELIR", "Gelir Toplamı", 110}}, 64, true));
        C->DurumCubugu(false, true);
        // The count button ends up inside the status bar with the caption "?".
        C->SayiDugmesi("ButtonSayi");
        // The list runs once its window is built.
        Liste.open();
        // Two rows with only PLAKA set. The colour test uses rows 0 and 1 to tell its two colours
        // apart.
        for (const char* p : {"34 A 1", "34 B 2"}) {
            Liste.append();
            Liste.fieldByName(QStringLiteral("PLAKA")).setValue(QString::fromLatin1(p));
            Liste.post();
        }

        // One lambda serves Enter in the filter, the Filtrele button and F2, so filtrelendi counts
        // all three routes together.
        const auto filtrele = [this] { ++filtrelendi; };
        // Only Filtre gets the filter's Enter; Serbest is the edit that has no Enter action of its
        // own.
        C->EnterFiltreler(Filtre, filtrele);
        // Enter on the main grid opens the row, and acildi counts it.
        C->EnterGrid([this] { ++acildi; });
        if (EnterTutulur)
            C->EnterTutulur();
        // Hepsi gets a lambda of its own, so hepsi counts the button and F3 together.
        C->Tikla(Komutlar[0], filtrele);
        C->Tikla(Komutlar[1], [this] { ++hepsi; });
        C->Kisayol(QKeySequence(Qt::Key_F2), filtrele);
        C->Kisayol(QKeySequence(Qt::Key_F3), [this] { ++hepsi; });
        // Per the keys test, F4 clicks Yazdir rather than running an action directly, so
        // yazdirildi counts it through the clicked connection below.
        C->YazdirKisayolu(Yazdir);
        C->Kapatir(Kapat);
        // Connected after the frame's wiring, this counts every click on Yazdir, whether it comes
        // from a key or a button.
        QObject::connect(Yazdir, &QToolButton::clicked, &form, [this] { ++yazdirildi; });
        QObject::connect(Varsayilan, &QPushButton::clicked, &form, [this] { ++varsayilan; });
    }
};

using testsupport::kisayolu;

// One Enter case: whether the list holds Enter, where focus sits, and the expected counts after
// both Enter keys.
struct EnterVakasi {
    const char* ad;
    bool enterTutulur;
    enum { Filtre, Grid, Serbest } nerede;
    int filtrelendi, acildi, varsayilan;
};
// Lets gtest print a failing case by its readable name.
void PrintTo(const EnterVakasi& v, std::ostream* os) { *os << v.ad; }

class ListeCercevesiEnter : public ::testing::TestWithParam<EnterVakasi> {};

TEST_P(ListeCercevesiEnter, GoesWhereTheListSays) {
    const EnterVakasi& v = GetParam();
    OrnekListe l(v.enterTutulur);
    l.form.show();
    // Focus goes to the filter edit, the main grid or the edit without Enter, as the case says.
    QWidget* hedef = v.nerede == EnterVakasi::Filtre ? static_cast<QWidget*>(l.Filtre)
                     : v.nerede == EnterVakasi::Grid ? static_cast<QWidget*>(l.C->AnaGrid())
                                                     : l.Serbest;
    hedef->setFocus();
    QTest::keyClick(hedef, Qt::Key_Return);
    // The keypad Enter is sent as well as Return, so a route that handles both reaches 2. For
    // example, the filter case expects filtrelendi == 2.
    QTest::keyClick(hedef, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(l.filtrelendi, v.filtrelendi);
    EXPECT_EQ(l.acildi, v.acildi);
    EXPECT_EQ(l.varsayilan, v.varsayilan);
    // Neither a held Enter nor one that reaches Tamam may close the dialog.
    EXPECT_TRUE(l.form.isVisible()) << "Enter never closes the list";
}

// Read across, case three (Enter held, focus on Serbest) expects all zeros. Case four (not held)
// expects varsayilan == 2.
const EnterVakasi kEnterVakalari[] = {
    {"in a filter it filters", true, EnterVakasi::Filtre, 2, 0, 0},
    {"on the grid it opens the row", true, EnterVakasi::Grid, 0, 2, 0},
    {"elsewhere it reaches no default button", true, EnterVakasi::Serbest, 0, 0, 0},
    {"a list that lets it through reaches its default button", false, EnterVakasi::Serbest, 0, 0, 2},
    {"a list that lets it through still filters with it", false, EnterVakasi::Filtre, 2, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Vakalar, ListeCercevesiEnter, ::testing::ValuesIn(kEnterVakalari), vaka::Adi());

TEST(ListeCercevesi, BuildsTheWidgetsUnderTheNamesTheListsAreFoundBy) {
    OrnekListe l(true);
    QDialog& f = l.form;
    // The fixed object names are how lists find these widgets, so the frame must keep them.
    auto* baslik = f.findChild<TMVFormHeader*>(QStringLiteral("MVFormHeader1"));
    ASSERT_NE(baslik, nullptr);
    EXPECT_EQ(baslik->Title(), QStringLiteral("Örnek Liste"));
    auto* cubuk = f.findChild<QWidget*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(cubuk, nullptr);
    EXPECT_EQ(l.Yazdir->parentWidget(), cubuk);
    EXPECT_EQ(l.Yazdir->toolTip(), QStringLiteral("Yazdır (F4)"));
    // A tool button with NoFocus never takes focus from the filter or grid when clicked.
    EXPECT_EQ(l.Yazdir->focusPolicy(), Qt::NoFocus) << "a tool button leaves the keys where they are";
    EXPECT_EQ(f.findChild<QToolButton*>(QStringLiteral("IQGrapFiltrele")), l.Komutlar[0]);
    EXPECT_EQ(l.Komutlar[1]->text(), QStringLiteral("Hepsi"));
    // Hepsi stretches to fill the command layout sideways.
    EXPECT_EQ(l.Komutlar[1]->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    auto* grid = f.findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"));
    // The first grid made is the one AnaGrid returns.
    ASSERT_EQ(grid, l.C->AnaGrid());
    EXPECT_EQ(grid->dataSet(), &l.Liste);
    EXPECT_TRUE(grid->ReadOnly());
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->column(0).Title.Caption, QStringLiteral("Giriş Yapan"));
    // Column 0 gave no width, so it takes the 70 passed to Grid.
    EXPECT_EQ(grid->column(0).Width, 70) << "a column without its own width takes the list's";
    EXPECT_EQ(grid->column(1).Width, 120);

    // The totals grid shows its titled columns only, though its table was
    // open with more fields before it.
    auto* toplam = f.findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid2"));
    ASSERT_NE(toplam, nullptr);
    ASSERT_EQ(toplam->columnCount(), 1);
    EXPECT_EQ(toplam->column(0).FieldName, QStringLiteral("GELIR"));
    EXPECT_EQ(toplam->height(), 64);

    auto* durum = f.findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    ASSERT_NE(durum, nullptr);
    // The main grid keeps a pointer to the frame's status bar.
    EXPECT_EQ(grid->StatusBar.data(), durum);
    auto* sayi = durum->findChild<QToolButton*>(QStringLiteral("ButtonSayi"));
    ASSERT_NE(sayi, nullptr);
    EXPECT_EQ(sayi->text(), QStringLiteral("?"));
}

TEST(ListeCercevesi, KeysAndButtonsRunTheirActions) {
    OrnekListe l(true);
    l.form.show();
    // kisayolu looks up the form's QShortcut for a sequence, and gives null when none exists, as
    // Tus relies on.
    QShortcut* f2 = kisayolu(l.form, QKeySequence(Qt::Key_F2));
    QShortcut* f3 = kisayolu(l.form, QKeySequence(Qt::Key_F3));
    QShortcut* f4 = kisayolu(l.form, QKeySequence(Qt::Key_F4));
    ASSERT_TRUE(f2 && f3 && f4);
    // Emitting activated directly runs each shortcut's action without needing keyboard focus.
    emit f2->activated();
    emit f3->activated();
    emit f4->activated();
    EXPECT_EQ(l.filtrelendi, 1);
    EXPECT_EQ(l.hepsi, 1);
    EXPECT_EQ(l.yazdirildi, 1) << "F4 clicks the print button, whose drop-down hangs on the click";
    l.Komutlar[0]->click();
    l.Komutlar[1]->click();
    EXPECT_EQ(l.filtrelendi, 2);
    EXPECT_EQ(l.hepsi, 2);
    // An action that fails leaves the window in use.
    l.C->Tikla(l.Komutlar[1], [] { throw std::runtime_error("failed"); });
    ui::ScriptedResponder kutular;
    l.Komutlar[1]->click();
    EXPECT_EQ(l.hepsi, 3);
    // The throw is caught by the frame; the dialog stays open.
    EXPECT_TRUE(l.form.isVisible());
    l.Kapat->click();
    EXPECT_FALSE(l.form.isVisible());
    // Kapat closes the dialog as rejected.
    EXPECT_EQ(l.form.result(), QDialog::Rejected);
}

// The row colours leave the selection and the skipped fields' own colour.
class RenkSinamasi : public liste::SatirRengi {
public:
    using liste::SatirRengi::SatirRengi;
    // Fills a style option as the grid's painting would, optionally marked selected, and returns
    // the background the row colouring chose.
    QBrush Zemin(const QModelIndex& i, bool Secili) const {
        QStyleOptionViewItem o;
        if (Secili)
            o.state |= QStyle::State_Selected;
        initStyleOption(&o, i);
        return o.backgroundBrush;
    }
};

TEST(ListeCercevesi, RowColoursLeaveTheSelectionAndTheSkippedFields) {
    OrnekListe l(true);
    TMVRXDBGrid* grid = l.C->AnaGrid();
    // Row 0 gets one colour and every other row another. GIREN is named as the field the colouring
    // skips.
    RenkSinamasi renk(grid, [](int Satir) { return Satir == 0 ? QColor(255, 187, 187) : QColor(255, 243, 206); },
                      {QStringLiteral("GIREN")});
    QAbstractItemModel* m = grid->model();
    // Index (0,1) is PLAKA on row 0, so it takes row 0's colour.
    EXPECT_EQ(renk.Zemin(m->index(0, 1), false).color(), QColor(255, 187, 187));
    EXPECT_EQ(renk.Zemin(m->index(1, 2), false).color(), QColor(255, 243, 206));
    // The staff column and a selected cell keep what the grid gives them.
    const QBrush kendi = renk.Zemin(m->index(0, 0), false);
    EXPECT_NE(kendi.color(), QColor(255, 187, 187)) << "the staff column keeps its own colour";
    // The skipped column's own brush does not change with the row.
    EXPECT_EQ(kendi, renk.Zemin(m->index(1, 0), false)) << "the staff column is the same on every row";
    // A selected cell on a coloured row does not get the row colour.
    EXPECT_NE(renk.Zemin(m->index(0, 1), true).color(), QColor(255, 187, 187))
        << "the selection keeps the system's colours";
}

// A list window built with the frame's standard buttons and wiring: the
// three commands (with or without "Hepsi"), the open button (with or
// without F8) and the print and close buttons.
struct StandartListe : ListePenceresi {
    QToolButton* Ac = nullptr;
    QToolButton* Tablo = nullptr;
    QToolButton* Yazdir = nullptr;
    QToolButton* Kapat = nullptr;
    std::vector<QToolButton*> Komutlar;
    std::string olanlar;   // one letter an action: F(iltrele), H(epsi), T(emizle), A(ç), Y(azdır)

    // With both an open button and F8, the four standard buttons come from one call. Otherwise
    // they are made one by one, with the open button optional and F8 optional.
    StandartListe(bool Hepsi, bool AcmaDugmesi, bool F8) {
        Liste.addField(QStringLiteral("PLAKA"), db::FieldType::String, 20);
        C = new liste::TListeCercevesi(&form, QStringLiteral("Standart Liste"));
        C->AracCubugu();
        const liste::TDugme ac{"ToolButtonKartAc", QStringLiteral("Kartı Aç"), QStringLiteral("Kartı Aç (F8)")};
        if (AcmaDugmesi && F8) {
            // StandartDugmeler returns the open, table, print and close buttons in toolbar order.
            std::tie(Ac, Tablo, Yazdir, Kapat) = C->StandartDugmeler(ac);
        } else {
            if (AcmaDugmesi)
                Ac = C->AcDugmesi(ac, F8);
            Tablo = C->TabloDugmesi();
            Yazdir = C->YazdirDugmesi();
            Kapat = C->KapatDugmesi();
        }
        auto* komutlar = new QVBoxLayout;
        // Without Hepsi only two commands exist. The cases show F3 then runs Temizle and Alt+T is
        // free.
        if (Hepsi)
            Komutlar = C->Komutlar(&form, komutlar,
                                   {{"IQGrapFiltrele", QStringLiteral("Filtrele")},
                                    {"IQGrapHepsi", QStringLiteral("Hepsi")},
                                    {"IQGrapTemizle", QStringLiteral("Temizle")}});
        else
            Komutlar = C->Komutlar(&form, komutlar,
                                   {{"IQGrapFiltrele", QStringLiteral("Filtrele")},
                                    {"IQGrapTemizle", QStringLiteral("Temizle (F3)")}});
        C->Duzen()->addLayout(komutlar);
        C->Duzen()->addWidget(C->Grid(&Liste, {{"PLAKA", "Plaka"}}, 90));
        Liste.open();
        Liste.append();
        Liste.fieldByName(QStringLiteral("PLAKA")).setValue(QStringLiteral("34 A 1"));
        Liste.post();
        // Actions are given in command order, with null for a missing Hepsi so that Temizle stays
        // third.
        C->KomutlariBagla({[this] { olanlar += 'F'; }, Hepsi ? std::function<void()>([this] { olanlar += 'H'; }) : nullptr,
                           [this] { olanlar += 'T'; }});
        // The open action is reached from the open button, a double click on the grid and Enter on
        // the grid.
        C->KaydiAcar([this] { olanlar += 'A'; });
        QObject::connect(Yazdir, &QToolButton::clicked, &form, [this] { olanlar += 'Y'; });
    }

    // What the key does; "-" when no key of the window takes it.
    std::string Tus(const QKeySequence& T) {
        // A key with no shortcut reports "-" and runs nothing.
        QShortcut* k = kisayolu(form, T);
        if (!k)
            return "-";
        // Cleared so that only the letters this key adds are returned.
        olanlar.clear();
        emit k->activated();
        return olanlar;
    }
};

// The expected letters for F2, F3, Alt+T and F8, or "-" where the key is free.
struct KomutVakasi {
    const char* ad;
    bool hepsi, acmaDugmesi, f8;
    const char *f2, *f3, *altT, *f8Tusu;
};
void PrintTo(const KomutVakasi& v, std::ostream* os) { *os << v.ad; }

class ListeCercevesiKomutlari : public ::testing::TestWithParam<KomutVakasi> {};

TEST_P(ListeCercevesiKomutlari, KeysAndButtonsRunTheCommandsTheListGives) {
    const KomutVakasi& v = GetParam();
    StandartListe l(v.hepsi, v.acmaDugmesi, v.f8);
    l.form.show();
    EXPECT_EQ(l.Tus(QKeySequence(Qt::Key_F2)), v.f2);
    EXPECT_EQ(l.Tus(QKeySequence(Qt::Key_F3)), v.f3);
    EXPECT_EQ(l.Tus(QKeySequence(Qt::ALT | Qt::Key_T)), v.altT);
    EXPECT_EQ(l.Tus(QKeySequence(Qt::Key_F8)), v.f8Tusu);
    // F4 prints in every case, whatever the other flags are.
    EXPECT_EQ(l.Tus(QKeySequence(Qt::Key_F4)), "Y") << "F4 clicks the print button";

    // Every command button runs its own command, in the order shown.
    l.olanlar.clear();
    for (QToolButton* b : l.Komutlar)
        b->click();
    // Clicking in layout order gives the letters in that order, for example "FHT" with Hepsi.
    EXPECT_EQ(l.olanlar, v.hepsi ? "FHT" : "FT");

    // The row opens from the open button, a double click and Enter.
    l.olanlar.clear();
    // Ac is null when the case asks for no open button.
    if (l.Ac)
        l.Ac->click();
    TMVRXDBGrid* grid = l.C->AnaGrid();
    // The double click is emitted straight on row 0 instead of being simulated with the mouse.
    emit grid->doubleClicked(grid->model()->index(0, 0));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    // Three letters are button, double click and Enter; without an open button only the last two
    // remain.
    EXPECT_EQ(l.olanlar, v.acmaDugmesi ? "AAA" : "AA");

    l.Kapat->click();
    EXPECT_FALSE(l.form.isVisible()) << "\"Kapat\" closes the window";
}

// The last case drops Hepsi, so F3 gives "T" and Alt+T gives "-" while F8 still opens.
const KomutVakasi kKomutVakalari[] = {
    {"filter, all and clear, with an open button on F8", true, true, true, "F", "H", "T", "A"},
    {"an open button without F8 leaves F8 free", true, true, false, "F", "H", "T", "-"},
    {"no open button: the grid still opens the row", true, false, false, "F", "H", "T", "-"},
    {"without Hepsi, F3 clears and Alt+T is free", false, true, true, "F", "T", "-", "A"},
};
INSTANTIATE_TEST_SUITE_P(Vakalar, ListeCercevesiKomutlari, ::testing::ValuesIn(kKomutVakalari), vaka::Adi());

TEST(ListeCercevesi, StandardButtonsKeepTheirNamesCaptionsAndTips) {
    StandartListe l(true, true, true);
    // Name, caption and tooltip expected of each standard button, in toolbar order.
    const struct {
        QToolButton* dugme;
        const char *ad, *metin, *ipucu;
    } beklenen[] = {
        {l.Ac, "ToolButtonKartAc", "Kartı Aç", "Kartı Aç (F8)"},
        {l.Tablo, "ToolButtonTablo", "Tablo", "Tablo İşlemleri (Tablo üstünde sağ Click)"},
        {l.Yazdir, "ToolButtonYazdir", "Yazdır", "Yazdır (F4)"},
        {l.Kapat, "ToolButtonKapat", "Kapat", "Kapat (Esc)"},
    };
    QWidget* cubuk = l.form.findChild<QWidget*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(cubuk, nullptr);
    for (const auto& b : beklenen) {
        SCOPED_TRACE(b.ad);
        ASSERT_NE(b.dugme, nullptr);
        EXPECT_EQ(b.dugme->objectName(), QString::fromLatin1(b.ad));
        EXPECT_EQ(b.dugme->text(), QString::fromUtf8(b.metin));
        EXPECT_EQ(b.dugme->toolTip(), QString::fromUtf8(b.ipucu));
        EXPECT_EQ(b.dugme->parentWidget(), cubuk);
        EXPECT_EQ(b.dugme->focusPolicy(), Qt::NoFocus);
    }
    // In the order they were made, the room left after them.
    auto* duzen = l.C->AracDuzeni();
    // Five items: the four buttons, then the trailing spacer checked below.
    ASSERT_EQ(duzen->count(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(duzen->itemAt(i)->widget(), beklenen[i].dugme) << i;
    EXPECT_NE(duzen->itemAt(4)->spacerItem(), nullptr);

    // A list with tips of its own, or none.
    QDialog baska;
    // A second frame on its own dialog, used only to pass explicit tooltips.
    liste::TListeCercevesi C(&baska, QStringLiteral("Başka"));
    C.AracCubugu();
    // A tip given explicitly replaces the standard one. An empty QString leaves the button with no
    // tip.
    EXPECT_EQ(C.TabloDugmesi(QStringLiteral("Tablo"))->toolTip(), QStringLiteral("Tablo"));
    EXPECT_TRUE(C.YazdirDugmesi(QString())->toolTip().isEmpty());
    EXPECT_TRUE(C.KapatDugmesi(QString())->toolTip().isEmpty());
}

// A window that notes when the dialog handles its showing.
class GosterimDefteri : public QDialog {
public:
    // Must be set before the first show, since showEvent writes through it unchecked.
    std::string* defter = nullptr;

protected:
    void showEvent(QShowEvent* e) override {
        *defter += "dialog;";
        QDialog::showEvent(e);
    }
};

TEST(ListeCercevesi, FirstShowRunsOnceAfterTheDialogsOwnShowing) {
    std::string defter;
    GosterimDefteri form;
    form.defter = &defter;
    liste::TListeCercevesi C(&form, QStringLiteral("Gösterim"));
    C.EnterTutulur();   // the frame's other use of the window's events
    // The first-show action writes its note after the dialog's, as the expected string shows.
    C.IlkGosterimde([&] { defter += "list;"; });
    form.show();
    EXPECT_EQ(defter, "dialog;list;") << "the dialog shows once, then the list's first showing";
    form.hide();
    form.show();
    // A second show adds only the dialog's note, because the first-show action runs once.
    EXPECT_EQ(defter, "dialog;list;dialog;") << "showing again runs the dialog's part only";
}

TEST(ListeCercevesi, AFailingFirstShowIsReportedAndTheWindowStaysOpen) {
    QDialog form;
    liste::TListeCercevesi C(&form, QStringLiteral("Gösterim"));
    C.IlkGosterimde([] { throw std::runtime_error("Liste açılamadı"); });
    std::vector<std::string> hatalar;
    // setExceptionHandler returns the handler it replaces, and it is put back right after show, so
    // other tests keep the program's own handler.
    const ui::ExceptionHandler onceki =
        ui::setExceptionHandler([&](const std::exception& e) { hatalar.push_back(e.what()); });
    form.show();
    ui::setExceptionHandler(onceki);
    // The exception from the first-show action reaches the installed handler with its message
    // intact.
    EXPECT_EQ(hatalar, std::vector<std::string>{"Liste açılamadı"}) << "the error goes where the program shows errors";
    EXPECT_TRUE(form.isVisible());
}

} // namespace
