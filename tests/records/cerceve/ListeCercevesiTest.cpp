// The list frame on its own: a window built on it the way the lists build
// theirs, over a table in memory. This program links the frame and the
// in-house controls only, so the frame cannot lean on the main window.
#include "records/ListeCercevesiU.h"

#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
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

namespace {

// A window built on the frame as a list builds its own: a filter edit with
// Enter, one without, a default button that Enter must never reach, the
// grid over a table in memory, the totals grid, the status bar and keys.
struct OrnekListe {
    QDialog form;
    db::MemTable Liste{QStringLiteral("Liste")};
    db::MemTable Toplam{QStringLiteral("Toplam")};
    liste::TListeCercevesi* C = nullptr;
    QLineEdit* Filtre = nullptr;
    QLineEdit* Serbest = nullptr;
    QPushButton* Varsayilan = nullptr;
    QToolButton* Yazdir = nullptr;
    QToolButton* Kapat = nullptr;
    std::vector<QToolButton*> Komutlar;
    int filtrelendi = 0, acildi = 0, varsayilan = 0, yazdirildi = 0, hepsi = 0;

    explicit OrnekListe(bool EnterTutulur) {
        Liste.addField(QStringLiteral("GIREN"), db::FieldType::String, 20);
        Liste.addField(QStringLiteral("PLAKA"), db::FieldType::String, 20);
        Liste.addField(QStringLiteral("TUTAR"), db::FieldType::Float);
        Toplam.addField(QStringLiteral("GELIR"), db::FieldType::Float);
        Toplam.addField(QStringLiteral("GIDER"), db::FieldType::Float);
        Toplam.open();

        C = new liste::TListeCercevesi(&form, QStringLiteral("Örnek Liste"));
        C->AracCubugu();
        Yazdir = C->AracDugmesi({"ToolButtonYazdir", QStringLiteral("Yazdır"), QStringLiteral("Yazdır (F4)")});
        Kapat = C->AracDugmesi({"ToolButtonKapat", QStringLiteral("Kapat")});
        auto* filtreler = new QVBoxLayout;
        Filtre = new QLineEdit(&form);
        Serbest = new QLineEdit(&form);
        Varsayilan = new QPushButton(QStringLiteral("Tamam"), &form);
        Varsayilan->setDefault(true);
        filtreler->addWidget(Filtre);
        filtreler->addWidget(Serbest);
        filtreler->addWidget(Varsayilan);
        Komutlar = C->Komutlar(&form, filtreler,
                               {{"IQGrapFiltrele", QStringLiteral("Filtrele"), QStringLiteral("Filtrele (F2)")},
                                {"IQGrapHepsi", QStringLiteral("Hepsi")}});
        C->Duzen()->addLayout(filtreler);
        C->Duzen()->addWidget(C->Grid(&Liste, {{"GIREN", "Giriş Yapan"}, {"PLAKA", "Plaka", 120}, {"TUTAR", "Tutar"}},
                                      70));
        C->Duzen()->addWidget(C->ToplamGridi(&Toplam, {{"GELIR", "Gelir Toplamı", 110}}, 64, true));
        C->DurumCubugu(false, true);
        C->SayiDugmesi("ButtonSayi");
        // The list runs once its window is built.
        Liste.open();
        for (const char* p : {"34 A 1", "34 B 2"}) {
            Liste.append();
            Liste.fieldByName(QStringLiteral("PLAKA")).setValue(QString::fromLatin1(p));
            Liste.post();
        }

        const auto filtrele = [this] { ++filtrelendi; };
        C->EnterFiltreler(Filtre, filtrele);
        C->EnterGrid([this] { ++acildi; });
        if (EnterTutulur)
            C->EnterTutulur();
        C->Tikla(Komutlar[0], filtrele);
        C->Tikla(Komutlar[1], [this] { ++hepsi; });
        C->Kisayol(QKeySequence(Qt::Key_F2), filtrele);
        C->Kisayol(QKeySequence(Qt::Key_F3), [this] { ++hepsi; });
        C->YazdirKisayolu(Yazdir);
        C->Kapatir(Kapat);
        QObject::connect(Yazdir, &QToolButton::clicked, &form, [this] { ++yazdirildi; });
        QObject::connect(Varsayilan, &QPushButton::clicked, &form, [this] { ++varsayilan; });
    }
};

QShortcut* kisayolu(QWidget& Form, const QKeySequence& Tus) {
    for (QShortcut* s : Form.findChildren<QShortcut*>())
        if (s->key() == Tus)
            return s;
    return nullptr;
}

struct EnterVakasi {
    const char* ad;
    bool enterTutulur;
    enum { Filtre, Grid, Serbest } nerede;
    int filtrelendi, acildi, varsayilan;
};
void PrintTo(const EnterVakasi& v, std::ostream* os) { *os << v.ad; }

class ListeCercevesiEnter : public ::testing::TestWithParam<EnterVakasi> {};

TEST_P(ListeCercevesiEnter, GoesWhereTheListSays) {
    const EnterVakasi& v = GetParam();
    OrnekListe l(v.enterTutulur);
    l.form.show();
    QWidget* hedef = v.nerede == EnterVakasi::Filtre ? static_cast<QWidget*>(l.Filtre)
                     : v.nerede == EnterVakasi::Grid ? static_cast<QWidget*>(l.C->AnaGrid())
                                                     : l.Serbest;
    hedef->setFocus();
    QTest::keyClick(hedef, Qt::Key_Return);
    QTest::keyClick(hedef, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(l.filtrelendi, v.filtrelendi);
    EXPECT_EQ(l.acildi, v.acildi);
    EXPECT_EQ(l.varsayilan, v.varsayilan);
    EXPECT_TRUE(l.form.isVisible()) << "Enter never closes the list";
}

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
    auto* baslik = f.findChild<TMVFormHeader*>(QStringLiteral("MVFormHeader1"));
    ASSERT_NE(baslik, nullptr);
    EXPECT_EQ(baslik->Title(), QStringLiteral("Örnek Liste"));
    auto* cubuk = f.findChild<QWidget*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(cubuk, nullptr);
    EXPECT_EQ(l.Yazdir->parentWidget(), cubuk);
    EXPECT_EQ(l.Yazdir->toolTip(), QStringLiteral("Yazdır (F4)"));
    EXPECT_EQ(l.Yazdir->focusPolicy(), Qt::NoFocus) << "a tool button leaves the keys where they are";
    EXPECT_EQ(f.findChild<QToolButton*>(QStringLiteral("IQGrapFiltrele")), l.Komutlar[0]);
    EXPECT_EQ(l.Komutlar[1]->text(), QStringLiteral("Hepsi"));
    EXPECT_EQ(l.Komutlar[1]->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    auto* grid = f.findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"));
    ASSERT_EQ(grid, l.C->AnaGrid());
    EXPECT_EQ(grid->dataSet(), &l.Liste);
    EXPECT_TRUE(grid->ReadOnly());
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->column(0).Title.Caption, QStringLiteral("Giriş Yapan"));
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
    EXPECT_EQ(grid->StatusBar.data(), durum);
    auto* sayi = durum->findChild<QToolButton*>(QStringLiteral("ButtonSayi"));
    ASSERT_NE(sayi, nullptr);
    EXPECT_EQ(sayi->text(), QStringLiteral("?"));
}

TEST(ListeCercevesi, KeysAndButtonsRunTheirActions) {
    OrnekListe l(true);
    l.form.show();
    QShortcut* f2 = kisayolu(l.form, QKeySequence(Qt::Key_F2));
    QShortcut* f3 = kisayolu(l.form, QKeySequence(Qt::Key_F3));
    QShortcut* f4 = kisayolu(l.form, QKeySequence(Qt::Key_F4));
    ASSERT_TRUE(f2 && f3 && f4);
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
    EXPECT_TRUE(l.form.isVisible());
    l.Kapat->click();
    EXPECT_FALSE(l.form.isVisible());
    EXPECT_EQ(l.form.result(), QDialog::Rejected);
}

// The row colours leave the selection and the skipped fields' own colour.
class RenkSinamasi : public liste::SatirRengi {
public:
    using liste::SatirRengi::SatirRengi;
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
    RenkSinamasi renk(grid, [](int Satir) { return Satir == 0 ? QColor(255, 187, 187) : QColor(255, 243, 206); },
                      {QStringLiteral("GIREN")});
    QAbstractItemModel* m = grid->model();
    EXPECT_EQ(renk.Zemin(m->index(0, 1), false).color(), QColor(255, 187, 187));
    EXPECT_EQ(renk.Zemin(m->index(1, 2), false).color(), QColor(255, 243, 206));
    // The staff column and a selected cell keep what the grid gives them.
    const QBrush kendi = renk.Zemin(m->index(0, 0), false);
    EXPECT_NE(kendi.color(), QColor(255, 187, 187)) << "the staff column keeps its own colour";
    EXPECT_EQ(kendi, renk.Zemin(m->index(1, 0), false)) << "the staff column is the same on every row";
    EXPECT_NE(renk.Zemin(m->index(0, 1), true).color(), QColor(255, 187, 187))
        << "the selection keeps the system's colours";
}

} // namespace
