// A grid over a table of a million rows reads only the rows it shows.
#include "components/MVRXDBGrid.h"
#include "platform/db/DataSet.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>

TEST(GridLargeTable, ShowsAMillionRowsWithoutFetchingThemAll) {
    testsupport::TempDatabase t;
    t.exec("CREATE TABLE BUYUK (ID INTEGER NOT NULL PRIMARY KEY, PLAKA VARCHAR(15))");
    t.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
           "WHILE (I < 1000000) DO BEGIN INSERT INTO BUYUK VALUES (:I, 'P' || :I); I = I + 1; END END");
    ASSERT_EQ(t.scalar("SELECT COUNT(*) FROM BUYUK").toInt(), 1000000);

    db::DataSet ds(t.db(), t.tr(), "Buyuk_Ds");
    ds.setSelectSql("SELECT * FROM BUYUK ORDER BY ID");
    ds.open();
    TMVRXDBGrid grid;
    grid.resize(600, 400);
    grid.setDataSet(&ds);
    grid.show();
    QApplication::processEvents();

    EXPECT_GT(ds.recordCount(), 10) << "the visible rows are there";
    EXPECT_LE(ds.recordCount(), 200);
    EXPECT_FALSE(ds.allFetched());
    EXPECT_EQ(grid.model()->rowCount(), ds.recordCount());
    EXPECT_EQ(grid.model()->data(grid.model()->index(3, 1)).toString(), "P3");

    // scrolling to the end of what is there brings the next packet only
    const int before = ds.recordCount();
    grid.scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(ds.recordCount(), before);
    EXPECT_LE(ds.recordCount(), before + 200);
    EXPECT_EQ(grid.model()->rowCount(), ds.recordCount());
}
