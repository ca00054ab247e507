// The column chooser: what it shows, moving, hiding and searching columns,
// the fixed columns, the refusal of an empty choice, and the layout saved
// afterwards.
#include "components/DBGCustomize.h"
#include "components/MVRXDBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using db::FieldType;
using testsupport::TempDir;

namespace {

// Five string fields back five grid columns with Turkish captions and distinct widths. The
// dialog's list shows each column as "Caption-FIELD" with a check box for visibility.
class GridChooser : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"PLAKA", "AD", "ADSOYAD", "ISIK", "IL"})
            t.addField(f, FieldType::String, 20);
        t.open();
        auto c = [](const char* field, const char* caption, int width) {
            TColumn col;
            col.FieldName = field;
            col.Title.Caption = QString::fromUtf8(caption);
            col.Width = width;
            return col;
        };
        grid.setDataSet(&t);
        grid.setColumns({c("PLAKA", "Plaka", 50), c("AD", "Adı", 60), c("ADSOYAD", "Ad Soyad", 70),
                         c("ISIK", "Işık", 80), c("IL", "İl", 90)});
        form.setGrid(&grid, grid.Color());
        form.show();
        liste = form.findChild<QListWidget*>("ListeKolonlar");
        ASSERT_NE(liste, nullptr);
    }

    QPushButton* button(const char* name) { return form.findChild<QPushButton*>(name); }
    // Each list item with "+" when checked and "-" when not, so order and visibility can be
    // compared in one list.
    QStringList items() {
        QStringList out;
        for (int i = 0; i < liste->count(); ++i)
            out << liste->item(i)->text() + (liste->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return out;
    }
    // The grid's columns as field name plus visibility mark, read after the dialog is confirmed.
    QStringList fields() {
        QStringList out;
        for (const TColumn& c : grid.columns())
            out << c.FieldName + (c.Visible ? "+" : "-");
        return out;
    }

    db::MemTable t{"Secim_Mt"};
    TMVRXDBGrid grid;
    TCustomizeForm form;
    QListWidget* liste = nullptr;
};

// Up, Down, Font and Colour act on the current row, so they stay disabled until a row is selected.
TEST_F(GridChooser, ShowsTheColumnsOfTheGrid) {
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Tablo Özelleştirme"));
    EXPECT_EQ(items(), QStringList({"Plaka-PLAKA+", QString::fromUtf8("Adı-AD+"), "Ad Soyad-ADSOYAD+",
                                    QString::fromUtf8("Işık-ISIK+"), QString::fromUtf8("İl-IL+")}));
    EXPECT_EQ(form.findChild<QLabel*>("LabelToplam")->text(), QString::fromUtf8("Toplam Sütun Sayısı : 5"));
    for (const char* b : {"ButtonYukari", "ButtonAsagi", "ButtonFont", "ButtonRenk"})
        EXPECT_FALSE(button(b)->isEnabled()) << b;
    liste->setCurrentRow(1);
    for (const char* b : {"ButtonYukari", "ButtonAsagi", "ButtonFont", "ButtonRenk"})
        EXPECT_TRUE(button(b)->isEnabled()) << b;
}

// Trace: Ad Soyad moves from row 2 to row 0, which gives Ad Soyad, Plaka, Adı, Işık, İl. Işık then
// goes below İl, and Plaka, now row 1, is unchecked. Moves past either end change nothing.
TEST_F(GridChooser, MovesHidesAndFixesColumnsAndTheLayoutSavesThem) {
    TempDir dir;
    liste->setCurrentRow(2);
    button("ButtonYukari")->click();   // Ad Soyad before Adı
    button("ButtonYukari")->click();   // and before Plaka
    button("ButtonYukari")->click();   // nothing above the first
    EXPECT_EQ(liste->currentRow(), 0);
    liste->setCurrentRow(3);
    button("ButtonAsagi")->click();    // Işık after İl
    button("ButtonAsagi")->click();    // nothing below the last
    liste->item(1)->setCheckState(Qt::Unchecked);   // Plaka hidden
    form.findChild<QSpinBox*>("EditSabitSutun")->setValue(1);
    button("ButtonTamam")->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(fields(), QStringList({"ADSOYAD+", "PLAKA-", "AD+", "IL+", "ISIK+"}));
    EXPECT_EQ(grid.column(0).Width, 70) << "the column's own settings travel with it";
    EXPECT_EQ(grid.column(0).Title.Caption, "Ad Soyad");
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_TRUE(grid.isColumnHidden(1));

    // Given Form.ini, the layout is written to Form.agr beside it. It has one CRLF section per
    // field in the new order, a hidden column's colour, visibility and width, and a closing
    // SELFGRID section with the fixed column count.
    grid.YerlesimKaydet(dir.file("Form.ini"));
    QFile f(dir.file("Form.agr"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.startsWith("[ADSOYAD]\r\nINDEX=0\r\n"));
    EXPECT_TRUE(saved.contains("[PLAKA]\r\nINDEX=1\r\nCOLOR=clWindow\r\nVISIBLE=0\r\nWIDTH=50\r\n"));
    EXPECT_TRUE(saved.contains("[ISIK]\r\nINDEX=4\r\n"));
    EXPECT_TRUE(saved.endsWith("[SELFGRID]\r\nFIXEDCOLS=1\r\n\r\n"));
}

TEST_F(GridChooser, AnEmptyChoiceIsRefusedAndTheDialogStays) {
    // The responder records message boxes instead of showing them, so the refusal can be counted
    // and checked.
    ui::ScriptedResponder answers;
    QCheckBox* hepsi = form.findChild<QCheckBox*>("CheckHepsi");
    EXPECT_TRUE(hepsi->isChecked());
    EXPECT_EQ(hepsi->text(), QString::fromUtf8("Hepsini Kaldır"));
    // Unchecking "all" also flips the box's caption to its opposite action.
    hepsi->click();
    EXPECT_EQ(hepsi->text(), QString::fromUtf8("Hepsini İşaretle"));
    EXPECT_EQ(items().filter(QRegularExpression("\\+$")).size(), 0);

    // With no column checked, OK shows one information message, keeps the dialog open and leaves
    // the grid's columns untouched.
    button("ButtonTamam")->click();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().caption, "Bilgi");
    EXPECT_EQ(answers.last().text, "En az bir tane alan seçmelisiniz");
    EXPECT_EQ(answers.last().icon, ui::Messages::Icon::Information);
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(fields(), QStringList({"PLAKA+", "AD+", "ADSOYAD+", "ISIK+", "IL+"}));

    hepsi->click();
    EXPECT_EQ(hepsi->text(), QString::fromUtf8("Hepsini Kaldır"));
    EXPECT_EQ(items().filter(QRegularExpression("\\+$")).size(), 5);
}

// The search selects the last item whose text begins with the typed text, compared by Turkish case
// rules. An empty or unmatched text keeps the current row.
TEST_F(GridChooser, SearchSelectsTheLastItemThatBeginsWithTheText) {
    QLineEdit* arama = form.findChild<QLineEdit*>("EditArama");
    struct Case {
        const char* typed;
        int row;
    } cases[] = {
        {"ad", 2},   // "Adı-AD" and "Ad Soyad-ADSOYAD" both begin so: the last one
        {"adı", 1},
        {"i", 4},    // "İl", not "Işık": i is the dotted capital in Turkish
        {"ı", 3},
        {"", 3},     // an empty text selects nothing new
        {"x", 3},
    };
    for (const Case& c : cases) {
        arama->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(liste->currentRow(), c.row) << c.typed;
    }
}

// Ozellestir shows the dialog modally and only for an open dataset. OnCustomize fires with the
// grid only after OK is pressed.
TEST(GridChooserOpening, NeedsAnOpenDataSetAndFiresOnCustomizeAfterOk) {
    db::MemTable t("Acma_Mt");
    t.addField("PLAKA", FieldType::String, 10);
    TMVRXDBGrid grid;
    grid.setDataSet(&t);
    int customized = 0;
    TMVRXDBGrid* sender = nullptr;
    grid.OnCustomize = [&](TMVRXDBGrid* s) {
        ++customized;
        sender = s;
    };
    int dialogs = 0;
    bool pressOk = true;
    // Answers whatever modal dialog appears.
    QTimer answer;
    // Polls every 10 ms for an active TCustomizeForm and presses OK or rejects according to
    // pressOk, since the modal dialog blocks the test until it closes.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* f = qobject_cast<TCustomizeForm*>(QApplication::activeModalWidget())) {
            ++dialogs;
            if (pressOk)
                f->findChild<QPushButton*>("ButtonTamam")->click();
            else
                f->reject();
        }
    });
    answer.start(10);

    grid.Ozellestir();   // closed dataset: nothing opens
    EXPECT_EQ(dialogs, 0);

    t.open();
    grid.Ozellestir();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(customized, 1);
    EXPECT_EQ(sender, &grid);

    pressOk = false;
    // This time the dialog is rejected, so the dialog count rises but OnCustomize must not fire
    // again.
    grid.Ozellestir();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(customized, 1) << "cancel fires nothing";
}

} // namespace
