// The grid's check-box editor on flag columns of a database table: a field
// tagged 123 gets the editor over its cell; F2, typing and a blank reach it.
#include "components/MVRXDBGrid.h"
#include "platform/db/DataSet.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

class GridFlagEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // Only AKTIF gets the check-box tag. SILINDI has the same CHAR(1) shape, so it shows that
        // the tag alone decides.
        t.exec("CREATE TABLE ABONE (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(20), "
               "AKTIF CHAR(1), SILINDI CHAR(1))");
        t.exec("INSERT INTO ABONE VALUES (1, 'Ali', '1', '0')");
        t.exec("INSERT INTO ABONE VALUES (2, 'Veli', '0', '1')");
        t.exec("INSERT INTO ABONE VALUES (3, 'Ayşe', '1', '0')");
        ds.setSelectSql("SELECT BLKODU, ADI, AKTIF, SILINDI FROM ABONE ORDER BY BLKODU");
        ds.open();
        ds.fieldByName("AKTIF").setTag(123);
        ds.fieldByName("SILINDI").setTag(5);   // some other tag: no editor

        auto* layout = new QVBoxLayout(&host);
        grid = new TMVRXDBGrid(&host);
        layout->addWidget(grid);
        box = new TMvDGCheckBox(&host);
        box->hide();
        grid->setDataSet(&ds);
        grid->Cont_CheckBox = box;
        host.resize(700, 300);
        host.show();
        // An active, shown window is needed for focusWidget and isVisible to report real values.
        QApplication::setActiveWindow(&host);
        QApplication::processEvents();
    }

    void press(QWidget* w, int key, const QString& text = {}) {
        // Sent straight to the widget, so the grid handles the key whether or not it has focus.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    }
    void cell(int row, int column) {
        // Processing events lets the grid place or hide the editor for the new cell before the
        // test checks it.
        grid->setCurrentIndex(grid->model()->index(row, column));
        grid->setFocus();
        QApplication::processEvents();
    }
    // Reads the committed value with a separate query, so it sees only what was posted, not the
    // dataset's edit buffer.
    QString stored(int key) {
        return t.scalar(QStringLiteral("SELECT AKTIF FROM ABONE WHERE BLKODU=%1").arg(key)).toString();
    }

    testsupport::TempDatabase t;
    db::DataSet ds{t.db(), t.tr(), "Abone_Ds"};
    QWidget host;
    TMVRXDBGrid* grid = nullptr;
    TMvDGCheckBox* box = nullptr;
};

TEST_F(GridFlagEditor, TheTagKeepsItsValueWhileTheDataSetIsReopened) {
    // Tags set after opening survive a close and reopen of the dataset.
    EXPECT_EQ(ds.fieldByName("BLKODU").tag(), 0) << "fields start without a tag";
    ds.close();
    ds.open();
    EXPECT_EQ(ds.fieldByName("AKTIF").tag(), 123);
    EXPECT_EQ(ds.fieldByName("SILINDI").tag(), 5);
}

TEST_F(GridFlagEditor, TheEditorSitsOnTheTaggedCellAndTakesTheKeys) {
    // Row 1, column 2 is Veli's AKTIF, stored as '0'.
    cell(1, 2);
    ASSERT_TRUE(box->isVisible()) << "the flag cell shows the check box";
    EXPECT_EQ(box->DataField(), "AKTIF");
    EXPECT_FALSE(box->isChecked()) << "Veli is not active";
    // The editor covers exactly the current cell's rectangle.
    EXPECT_EQ(box->size(), grid->visualRect(grid->currentIndex()).size());

    // F2 focuses the editor
    press(grid, Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), box);

    // typing focuses it without changing the value; a blank toggles it
    grid->setFocus();
    // A printable key only moves focus to the editor; the field still reads "0".
    press(grid, Qt::Key_X, "x");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(ds.fieldByName("AKTIF").asString(), "0");
    grid->setFocus();
    // A blank both focuses the editor and toggles it. It writes "1" into the edit buffer, which
    // reaches the table only after post.
    press(grid, Qt::Key_Space, " ");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(ds.fieldByName("AKTIF").asString(), "1");
    ds.post();
    EXPECT_EQ(stored(2), "1") << "the toggled flag reaches the table";

    // the editor follows the record
    cell(2, 2);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isChecked());

    // leaving the column hides it; other columns do not get it
    cell(2, 3);
    EXPECT_FALSE(box->isVisible()) << "a field with another tag has no editor";
    // Hiding the editor leaves its DataField at the last tagged column.
    EXPECT_EQ(box->DataField(), "AKTIF");
    cell(2, 1);
    EXPECT_FALSE(box->isVisible());
    // A blank on an untagged column neither focuses the editor nor changes the flag.
    press(grid, Qt::Key_Space, " ");
    EXPECT_NE(QApplication::focusWidget(), box);
    EXPECT_EQ(ds.fieldByName("AKTIF").asString(), "1");
}

} // namespace
