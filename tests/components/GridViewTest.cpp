// The grid on screen: columns from fields, fixed columns, columns moved by
// their titles, the Ctrl+End switch and the in-cell editors.
#include "components/MVRXDBGrid.h"
#include "platform/db/DataSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

using db::FieldType;

namespace {

class GridView : public ::testing::Test {
protected:
    void SetUp() override {
        t.addField("PLAKA", FieldType::String, 15);
        t.addField("TARIH", FieldType::Date);
        t.addField("TUTAR", FieldType::Float);
        t.addField("DURUM", FieldType::String, 1);
        t.addField("ICKOD", FieldType::Integer);
        // ICKOD is hidden before the table opens, so the default columns leave it out and the
        // first test expects four columns, not five.
        t.props("ICKOD").visible = false;
        t.props("PLAKA").displayLabel = "Plaka";
        t.open();
        for (int i = 0; i < 5; ++i) {
            t.append();
            t.fieldByName("PLAKA").setValue(QStringLiteral("34 AB %1").arg(i));
            t.fieldByName("TARIH").setValue(QDate(2024, 1, 1 + i));
            t.fieldByName("TUTAR").setValue(10.0 * i);
            // DURUM alternates by record, so records 1 and 3 hold "1" and the others "0"; the flag
            // editor test relies on record 1 being "1".
            t.fieldByName("DURUM").setValue(i % 2 ? "1" : "0");
            t.post();
        }
        // Goes back to the first record so every test starts with row 0 and record 0 current.
        t.first();
        auto* layout = new QVBoxLayout(&host);
        grid = new TMVRXDBGrid(&host);
        layout->addWidget(grid);
        grid->setDataSet(&t);
        host.resize(700, 300);
        host.show();
        // The host is made the active window and pending events are handled, so focus checks and
        // key presses work on a grid that is already laid out.
        QApplication::setActiveWindow(&host);
        QApplication::processEvents();
    }

    // Lists the field names of the grid's columns in display order, so a test can see where a move
    // left them.
    QStringList fieldOrder() {
        QStringList out;
        for (const TColumn& c : grid->columns())
            out << c.FieldName;
        return out;
    }

    // Delivers the key press straight to the widget, synchronously and without the window system;
    // `text` is what a typed key carries, such as "5" or " ".
    void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &e);
    }

    db::MemTable t{"Ekran_Mt"};
    QWidget host;
    TMVRXDBGrid* grid = nullptr;
};

TEST_F(GridView, ShowsOneColumnPerVisibleFieldUntilColumnsAreSet) {
    EXPECT_TRUE(grid->defaultColumns());
    EXPECT_EQ(fieldOrder(), QStringList({"PLAKA", "TARIH", "TUTAR", "DURUM"}));
    EXPECT_EQ(grid->column(0).Title.Caption, "Plaka");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Plaka");
    // Default widths follow the field size: PLAKA, 15 characters, must come out wider than DURUM,
    // 1 character.
    EXPECT_GT(grid->column(0).Width, grid->column(3).Width) << "fifteen characters are wider than one";
    EXPECT_EQ(grid->About(), "s1.09");
    // About cannot be changed: setting it to "x" still reads back "s1.09".
    grid->setAbout("x");
    EXPECT_EQ(grid->About(), "s1.09");

    // Moving a column turns the columns into the grid's own, so defaultColumns() becomes false and
    // reopening the table no longer rebuilds the columns from the fields.
    grid->moveColumn(3, 0);
    EXPECT_FALSE(grid->defaultColumns());
    t.close();
    t.open();
    EXPECT_EQ(fieldOrder(), QStringList({"DURUM", "PLAKA", "TARIH", "TUTAR"})) << "the grid's own columns stay";
}

TEST_F(GridView, FixedColumnsStayInPlace) {
    // Handling events lets the frozen view lay itself out before its visibility and width are
    // checked.
    grid->setFixedCols(2);
    QApplication::processEvents();
    QTableView* frozen = grid->frozenView();
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(2));
    // The frozen view is exactly as wide as the two fixed columns together.
    EXPECT_EQ(frozen->width(), grid->column(0).Width + grid->column(1).Width);

    // With four columns the request for 10 is clamped to 3.
    grid->setFixedCols(10);
    EXPECT_EQ(grid->FixedCols(), 3) << "at most all columns but one";
    grid->setFixedCols(0);
    EXPECT_FALSE(frozen->isVisible());
}

TEST_F(GridView, ATitleDraggedElsewhereMovesTheColumn) {
    // A header drag from section 0 to 2 reorders the column list itself, and logicalIndex(2) == 2
    // shows that the header keeps no moved section of its own; the model data at column 2 follows
    // PLAKA.
    grid->horizontalHeader()->moveSection(0, 2);
    QApplication::processEvents();
    EXPECT_EQ(fieldOrder(), QStringList({"TARIH", "TUTAR", "PLAKA", "DURUM"}));
    EXPECT_EQ(grid->horizontalHeader()->logicalIndex(2), 2);
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 2)).toString(), "34 AB 0");
}

TEST_F(GridView, CtrlEndIsDiscardedWhenSwitchedOff) {
    // Starts on row 0, so the effect of Ctrl+End shows both as a change of the current row and as
    // a change of the dataset record.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // With KeyVK_END off, Ctrl+End moves neither the cell nor the record; once it is on, both go
    // to the last of the five records, index 4.
    grid->KeyVK_END = false;
    press(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(t.recNo(), 0);
    grid->KeyVK_END = true;
    press(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(t.recNo(), 4);
}

TEST_F(GridView, TheDateEditorSitsOnTheCurrentDateCell) {
    // Once the grid holds this date editor, making a TARIH cell current (column 1) places the
    // editor over that cell, loads the record's date and sizes it to the cell's rectangle.
    auto* editor = new TMvDGDateEdit(&host);
    grid->Cont_DateEdit = editor;
    grid->setCurrentIndex(grid->model()->index(1, 1));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->DataField(), "TARIH");
    EXPECT_EQ(editor->date(), QDate(2024, 1, 2));
    EXPECT_EQ(editor->size(), grid->visualRect(grid->currentIndex()).size());

    grid->setCurrentIndex(grid->model()->index(2, 1));
    EXPECT_EQ(editor->date(), QDate(2024, 1, 3)) << "the editor follows the record";

    // Changing the editor's date alone puts the table into Edit and writes TARIH of the current
    // record, index 2.
    editor->setDate(QDate(2025, 6, 7));
    EXPECT_EQ(t.state(), db::DataSetState::Edit);
    EXPECT_EQ(t.fieldByName("TARIH").asDate(), QDate(2025, 6, 7));
    t.post();

    // F2 on the grid hands the focus to the editor.
    press(grid, Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), editor);

    // Return in the editor gives the focus back to the grid and steps to column 2; since that is
    // no longer the date column, the editor is hidden.
    press(editor, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "Enter goes back to the grid";
    EXPECT_EQ(grid->currentIndex().column(), 2) << "and moves it on like Tab";
    EXPECT_FALSE(editor->isVisible()) << "leaving the column hides the editor";

    grid->setCurrentIndex(grid->model()->index(2, 1));
    grid->setFocus();
    // A printable key typed on the date cell sends the focus to the editor; Down inside the editor
    // returns the focus and moves one row on, from 2 to 3.
    press(grid, Qt::Key_5, Qt::NoModifier, "5");
    EXPECT_EQ(QApplication::focusWidget(), editor) << "typing on the date cell goes to the editor";
    press(editor, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex().row(), 3);
}

TEST_F(GridView, TheFlagEditorWritesItsValuesAndCaptions) {
    // The box is first used on its own: Caption2 supplies the captions shown when checked and
    // unchecked, and each click writes "1" or "0" into DURUM of the current record.
    TMvDGCheckBox box(&host);
    box.Caption2 = "Evet;Hayır";
    box.DBGrid = grid;
    box.setDataSource(&t);
    box.setDataField("DURUM");
    // Record 1 holds DURUM "1", so loading the box from the field shows it checked.
    t.setRecNo(1);
    box.loadFromField();
    EXPECT_TRUE(box.isChecked());
    box.click();
    EXPECT_EQ(box.text(), "Hayır");
    EXPECT_EQ(t.fieldByName("DURUM").asString(), "0");
    box.click();
    EXPECT_EQ(box.text(), "Evet");
    EXPECT_EQ(t.fieldByName("DURUM").asString(), "1");
    t.post();

    // (DURUM carries no flag tag, so the grid does not place the box itself)
    box.show();
    // The box is handed to the grid as its flag editor; a blank typed on the DURUM cell of record
    // 1 moves the focus to the box and toggles the flag from "1" to "0".
    grid->Cont_CheckBox = &box;
    grid->setCurrentIndex(grid->model()->index(1, 3));
    grid->setFocus();
    press(grid, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(QApplication::focusWidget(), &box);
    EXPECT_EQ(t.fieldByName("DURUM").asString(), "0") << "a blank on the flag cell toggles it";
    // Tab in the box acts like Enter; DURUM is the last of the four columns, so the grid goes on
    // to column 0.
    press(&box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "Tab acts as Enter";
    EXPECT_EQ(grid->currentIndex().column(), 0) << "the grid went on from the last column";
}

} // namespace
