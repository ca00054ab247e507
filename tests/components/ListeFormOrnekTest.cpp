// A sample list form and record card built only from the shared controls:
// filter controls, sort panel, grid, navigator, data-aware edit and form
// header over real ABONE rows. It lists, filters, sorts, edits, posts and
// exports, and its saved grid layout and sort choice load back unchanged.
#include "components/BiDiDBNavigator.h"
#include "components/GridExport.h"
#include "components/ListeFormAraclari.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "components/MvFiltreComboBox.h"
#include "components/MvFiltreEdit.h"
#include "components/MvLangComboBox.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/MessageService.h"
#include "tests/components/BilesenTestYardimci.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

using namespace testsupport;

namespace {

// Base query that Listele puts back before every listing, so filter and sort clauses from an
// earlier call never pile up; the always-true WHERE is the usual anchor for conditions appended
// after it.
const QString kTaban = "SELECT BLABONEKODU, ADI, SOYADI, PLAKA FROM ABONE\nWHERE 1=1";

// The subscriber list form of the sample.
struct AboneListe {
    // Every control is created as a child of form, which owns and deletes them; SiralamaUygula
    // gets only the form, so the sort combos must be found through it by their object names, and
    // the layout file is named after the form's object name.
    explicit AboneListe(TD_Genel& dm) : q(dm.Vandrel_DB, dm.Vandrel_Tr) {
        form.setObjectName("TAboneListeF");
        auto* duzen = new QVBoxLayout(&form);
        baslik = new TMVFormHeader(&form, QString::fromUtf8("Abone Listesi"));
        duzen->addWidget(baslik);
        EditPlaka = new TMvFiltreEdit(&form);
        EditPlaka->setObjectName("EditPlaka");
        EditPlaka->F_FieldName = "ABONE.PLAKA";
        // With ftLike2 the typed text matches anywhere in the plate: in the test "34" keeps rows
        // 1, 2 and 4, including "06 XY 34", where it ends the value.
        EditPlaka->F_FilterType = ftLike2;
        ComboAdi = new TMvFiltreComboBox(&form);
        ComboAdi->setObjectName("ComboAdi");
        ComboAdi->setEditable(true);
        ComboAdi->F_FieldName = "ABONE.ADI";
        // In the test this filter works together with the plate filter, which stays set:
        // lower-case "ş" keeps only "Şükrü", and "o'" keeps only "O'Neil", so the embedded quote
        // reaches the query without breaking it.
        ComboAdi->F_FilterType = ftLike1;
        duzen->addWidget(EditPlaka);
        duzen->addWidget(ComboAdi);
        // Given the whole form rather than single controls, so it comes after both filter controls
        // are parented to it.
        FiltreCollateAta(&form, "PXW_TURK");
        // Five sort slots; SetFieldList pairs each item index with a column, and index 0 ("Yok")
        // pairs with an empty string for no sort; in the test, index 2 with its box checked gives
        // "ORDER BY  ABONE.SOYADI DESC".
        for (int i = 1; i <= 5; ++i) {
            auto* c = new TMvLangComboBox(&form);
            c->setObjectName(QString("ComboSIRA%1").arg(i));
            c->addItems({"Yok", "Plaka", "Soyadi"});
            c->SetFieldList({"", "ABONE.PLAKA", "ABONE.SOYADI"});
            combolar.push_back(c);
            auto* k = new QCheckBox(&form);
            k->setObjectName(QString("CheckDESC%1").arg(i));
            kutular.push_back(k);
        }
        Grid = new TMVRXDBGrid(&form);
        Grid->setObjectName("DBGrid1");
        Grid->setDataSet(&q);
        duzen->addWidget(Grid);
        Sayfalar = new QTabWidget(&form);
        duzen->addWidget(Sayfalar);
        // Runs last, once every combo has its items and field list, so a stored choice loaded from
        // the sort file has an entry to select.
        SiralamaYukle(&form, combolar, kutular);
    }
    // The sort choice is written when the form object is destroyed; the layout test relies on this
    // at the end of its inner block.
    ~AboneListe() { SiralamaKaydet(&form, combolar, kutular); }

    // The data set is closed first so its SQL can be replaced; filters are applied before sorting
    // because the test expects the statement to end with the ORDER BY clause.
    void Listele() {
        q.close();
        q.setSelectSql(kTaban);
        FiltreUygula(q, &form);
        SiralamaUygula(&form, q);
        q.open();
        // Fetching everything makes recordCount, which Sutun loops over, cover all result rows.
        q.fetchAll();
    }
    // Returns one column as strings in the current row order; the field index is looked up once
    // and reused for every row.
    QStringList Sutun(const QString& alan) {
        QStringList l;
        const int c = q.fieldByName(alan).index();
        for (int r = 0; r < q.recordCount(); ++r)
            l << q.fieldValue(r, c).toString();
        return l;
    }
    // For this form the file is "TAboneListeF.ini" in the ini folder.
    QString YerlesimDosyasi() const { return IniDizini() + form.objectName() + ".ini"; }

    QWidget form;
    db::DataSet q;
    TMVFormHeader* baslik;
    TMvFiltreEdit* EditPlaka;
    TMvFiltreComboBox* ComboAdi;
    std::vector<TMvLangComboBox*> combolar;
    std::vector<QCheckBox*> kutular;
    TMVRXDBGrid* Grid;
    QTabWidget* Sayfalar;
};

// The record card.
struct AboneKart {
    explicit AboneKart(TD_Genel& dm) : k(dm.Vandrel_DB, dm.Vandrel_Tr) {
        form.setObjectName("TK_AboneF");
        Nav = new TBiDiDBNavigator(&form);
        Nav->setObjectName("BiDiDBNavigator1");
        Nav->SetDataSource(&k);
        EditAdi = new TMvDBCustomEdit(&form);
        EditAdi->setObjectName("EditAdi");
        EditAdi->SetDataSource(&k);
        EditAdi->SetDataField("ADI");
    }
    QWidget form;
    db::DataSet k;
    TBiDiDBNavigator* Nav;
    TMvDBCustomEdit* EditAdi;
};

class ListeFormOrnek : public ::testing::Test {
protected:
    void SetUp() override {
        // The ini folder must exist before any form loads or saves its sort choice or grid layout.
        QDir().mkpath(IniDizini());
        db::Transaction tr(dm->Vandrel_DB);
        tr.start();
        // Four rows with Turkish letters, lower and upper case, and an apostrophe ('O''Neil' is
        // SQL escaping for O'Neil), committed in their own transaction before the test body runs.
        const char* satirlar[] = {
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA) VALUES (1, 'Şükrü', 'Işık', '34 AB 12')",
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA) VALUES (2, 'O''Neil', 'İnce', '06 XY 34')",
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA) VALUES (3, 'ismail', 'Çelik', '35 ZZ 1')",
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA) VALUES (4, 'Ali', 'Ak', '34 CD 5')",
        };
        for (const char* s : satirlar)
            db::Statement::executeImmediate(dm->Vandrel_DB, tr, QString::fromUtf8(s));
        tr.commit();
    }
    ConnectedDataModule dm;
    // Collects the messages the code under test shows; the test reads count() and last().text.
    // This is not the list form's check boxes, which share the name.
    ui::ScriptedResponder kutular;
};

TEST_F(ListeFormOrnek, ListsFiltersSortsEditsPostsAndExports) {
    AboneListe liste(*dm);
    liste.Listele();
    EXPECT_EQ(liste.Grid->dataModel()->rowCount(), 4);

    // filter: typed plate part and a name start with a Turkish capital
    bilesentest::type(liste.EditPlaka, "34");
    liste.Listele();
    EXPECT_EQ(liste.Sutun("BLABONEKODU"), (QStringList{"1", "2", "4"}));
    liste.ComboAdi->setEditText(QString::fromUtf8("ş"));
    liste.Listele();
    EXPECT_EQ(liste.Sutun("BLABONEKODU"), QStringList{"1"});
    liste.ComboAdi->setEditText("o'");
    liste.Listele();
    EXPECT_EQ(liste.Sutun("BLABONEKODU"), QStringList{"2"});
    FormFiltreTemizle(&liste.form);
    // After clearing, the name combo holds a single space rather than an empty string.
    EXPECT_EQ(liste.ComboAdi->currentText(), " ");

    // sort: by surname descending
    liste.combolar[0]->setCurrentIndex(2);
    liste.kutular[0]->setChecked(true);
    liste.Listele();
    EXPECT_EQ(liste.Sutun("BLABONEKODU").size(), 4);
    // The two spaces after ORDER BY are part of the exact text that is checked.
    EXPECT_TRUE(liste.q.selectSql().endsWith("ORDER BY  ABONE.SOYADI DESC"));
    const QStringList soyadlar = liste.Sutun("SOYADI");
    // The surnames are Işık, İnce, Çelik and Ak; in Turkish order (A, Ç, I, İ), descending puts
    // İnce first.
    EXPECT_EQ(soyadlar.first(), QString::fromUtf8("İnce"));   // PXW_TURK column order, reversed

    // selected rows page: two rows picked
    liste.Grid->setSelectionMode(QAbstractItemView::MultiSelection);
    liste.Grid->selectRow(0);
    liste.Grid->selectRow(2);
    QString anahtarlar;
    SecilenKayitlarSayfasi(liste.Grid, liste.Sayfalar, {"ADI", "SOYADI"}, anahtarlar, "BLABONEKODU");
    const QString k0 = liste.Sutun("BLABONEKODU")[0], k2 = liste.Sutun("BLABONEKODU")[2];
    // The keys start with "0, " followed by the selected rows' keys; with the surname-descending
    // order rows 0 and 2 are İnce and Çelik, giving "0, 2, 3".
    EXPECT_EQ(anahtarlar, "0, " + k0 + ", " + k2);
    QWidget* sayfa = liste.Sayfalar->findChild<QWidget*>("SecimTAB");
    ASSERT_NE(sayfa, nullptr);
    EXPECT_EQ(liste.Sayfalar->tabText(liste.Sayfalar->currentIndex()), QString::fromUtf8("Seçilen Kayıtlar"));
    // one row selected later: the page and its keys stay
    liste.Grid->clearSelection();
    liste.Grid->selectRow(1);
    SecilenKayitlarSayfasi(liste.Grid, liste.Sayfalar, {"ADI"}, anahtarlar, "BLABONEKODU");
    // A later call with a single selected row leaves the page and the key list as they were.
    EXPECT_EQ(anahtarlar, "0, " + k0 + ", " + k2);

    // card: open the first listed record, edit through the bound edit, post
    AboneKart kart(*dm);
    liste.q.first();
    const int ilkKod = liste.q.fieldByName("BLABONEKODU").asInteger();
    // The card opens only the row whose key matches the first listed record.
    TabloAc(kart.k, "ABONE", QString("BLABONEKODU=%1").arg(ilkKod));
    kart.Nav->BtnClick(TBiDiDBNavigator::nbEdit);
    // Selecting the text first makes the typed "Veli" replace the name instead of being added to
    // it.
    kart.EditAdi->selectAll();
    bilesentest::type(kart.EditAdi, "Veli");
    kart.Nav->BtnClick(TBiDiDBNavigator::nbPost);
    EXPECT_FALSE(kart.k.editing());
    // Both data sets use this transaction; commitRetaining commits the post while keeping the
    // transaction usable for the later listing.
    dm->Vandrel_Tr.commitRetaining();

    // next on the card walks the list
    KayitGez("ActNext", &liste.q, kart.k, "ABONE", "BLABONEKODU", &kart.form);
    EXPECT_EQ(kart.k.fieldByName("BLABONEKODU").asInteger(), liste.Sutun("BLABONEKODU")[1].toInt());
    // an open edit stops the walk with a message
    kart.k.edit();
    // The card is in edit mode, so the walk stops and shows the first message.
    KayitGez("ActNext", &liste.q, kart.k, "ABONE", "BLABONEKODU", &kart.form);
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Öncelikle kaydı tamamlayınız."));
    kart.k.cancel();
    // without a list: by key, down to the first record
    TabloAc(kart.k, "ABONE", "BLABONEKODU=2");
    // Without a list the walk goes by key value: from 2 back to 1, and a second step at 1 stays
    // there and shows the second message.
    KayitGez("ActPrior", nullptr, kart.k, "ABONE", "BLABONEKODU", &kart.form);
    EXPECT_EQ(kart.k.fieldByName("BLABONEKODU").asInteger(), 1);
    KayitGez("ActPrior", nullptr, kart.k, "ABONE", "BLABONEKODU", &kart.form);
    EXPECT_EQ(kart.k.fieldByName("BLABONEKODU").asInteger(), 1);
    ASSERT_EQ(kutular.count(), 2);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Şu An İlk Kayıttasınız"));

    liste.Listele();
    EXPECT_TRUE(liste.Sutun("ADI").contains("Veli"));

    // export: the rows reach the HTML file in code page 1254
    const QString dosya = liste.Grid->HTMLyeAktar(dm.file("TEMP/abone"));
    QFile f(dosya);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    EXPECT_TRUE(html.contains(text::toCp1254(QString::fromUtf8("Çelik"))));
    EXPECT_TRUE(html.contains("Veli"));
}

TEST_F(ListeFormOrnek, GridLayoutAndSortChoiceLoadBackUnchanged) {
    QList<TColumn> tasarim;   // the columns the form is designed with
    for (auto [alan, baslik, en] : {std::tuple{"PLAKA", "Plaka", 90}, std::tuple{"ADI", "Adı", 120},
                                    std::tuple{"SOYADI", "Soyadı", 70}}) {
        TColumn c;
        c.FieldName = alan;
        c.Title.Caption = QString::fromUtf8(baslik);
        c.Width = en;
        tasarim << c;
    }
    QList<TColumn> kolonlar;
    {
        AboneListe liste(*dm);
        liste.Listele();
        liste.Grid->setColumns(tasarim);
        // Moves SOYADI to the front, so column 1 is now PLAKA, which is widened to 150.
        liste.Grid->moveColumn(2, 0);
        TColumn genis = liste.Grid->column(1);
        genis.Width = 150;
        liste.Grid->setColumn(1, genis);
        liste.Grid->setFixedCols(1);
        kolonlar = liste.Grid->columns();
        ASSERT_NE(kolonlar, tasarim);
        liste.Grid->YerlesimKaydet(liste.YerlesimDosyasi());
        liste.combolar[0]->setCurrentIndex(1);
        liste.combolar[2]->setCurrentIndex(2);
        liste.kutular[2]->setChecked(true);
    }   // the form saves its sort choice when it closes
    const QByteArray sort1 = [] {
        QFile f(SortDosyasi());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The sort file holds exactly one record, the one saved when the inner form was destroyed.
    ASSERT_EQ(sort1.size(), SortKayitBoyu);

    AboneListe liste(*dm);
    // The design columns are set first, as the form would start with them, and the loaded layout
    // must turn them back into the saved order, widths and fixed column.
    liste.Grid->setColumns(tasarim);
    liste.Listele();
    liste.Grid->YerlesimYukle(liste.YerlesimDosyasi());
    EXPECT_EQ(liste.Grid->columns(), kolonlar);
    EXPECT_EQ(liste.Grid->FixedCols(), 1);
    EXPECT_EQ(liste.combolar[0]->currentIndex(), 1);
    EXPECT_EQ(liste.combolar[1]->currentIndex(), 0);
    EXPECT_EQ(liste.combolar[2]->currentIndex(), 2);
    EXPECT_FALSE(liste.kutular[0]->isChecked());
    EXPECT_TRUE(liste.kutular[2]->isChecked());
    liste.Listele();
    // The plate sort from slot 0 is ascending because its box was not checked; the descending
    // surname in slot 2 only decides ties, and the plates here are all different.
    EXPECT_EQ(liste.Sutun("PLAKA"), (QStringList{"06 XY 34", "34 AB 12", "34 CD 5", "35 ZZ 1"}));
}

} // namespace
