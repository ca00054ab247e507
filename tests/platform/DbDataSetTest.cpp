/*
 * Tests the database-backed dataset against a temporary database, and at the end the memory table
 * and how views are told of the ends. The tests cover event order, refused operations, how a post
 * writes its row, generated keys, lazy fetching, locate and bookmarks, parameters and refresh, and
 * re-reading single rows. They also cover the key-window and reverse-select modes that avoid
 * reading a whole table, calculated fields and read-only sets. Each test gets a fresh fixture:
 * table K holds IDs 1 to 3, the third with a null date, and the dataset is set to "select * from K
 * order by ID" but left closed.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDate>

using db::DataSet;
using db::DataSetBase;
using db::DataSetState;
using testsupport::TempDatabase;

namespace {

class DbDataSet : public ::testing::Test {
protected:
    void SetUp() override {
        // PLAKA uses the PXW_TURK collation, which the case-insensitive locate of Turkish text
        // depends on. K_GEN is created here but left at its start value until a test sets it.
        t.exec("CREATE TABLE K (ID DOUBLE PRECISION NOT NULL PRIMARY KEY, PLAKA VARCHAR(15) COLLATE PXW_TURK,"
               " UCRET DOUBLE PRECISION, TARIH DATE)");
        t.exec("CREATE GENERATOR K_GEN");
        t.exec(QString::fromUtf8("INSERT INTO K VALUES (1, '34 ABC 1', 10, '2024-01-01')"));
        t.exec(QString::fromUtf8("INSERT INTO K VALUES (2, '06 şık 2', 20, '2024-01-02')"));
        t.exec(QString::fromUtf8("INSERT INTO K VALUES (3, '35 XYZ 3', 30, NULL)"));
        ds.setSelectSql("select * from K order by ID");
    }

    // Records every event by name.
    void trace() {
        // For a given name, builds a handler that appends that name to log. The names are string
        // literals, so the captured pointers live for the whole test.
        auto rec = [this](const char* n) { return [this, n](DataSetBase&) { log << QString::fromLatin1(n); }; };
        ds.beforeInsert = rec("BeforeInsert");
        ds.onNewRecord = rec("OnNewRecord");
        ds.afterInsert = rec("AfterInsert");
        ds.beforeEdit = rec("BeforeEdit");
        ds.afterEdit = rec("AfterEdit");
        ds.beforePost = rec("BeforePost");
        ds.afterPost = rec("AfterPost");
        ds.beforeCancel = rec("BeforeCancel");
        ds.afterCancel = rec("AfterCancel");
        ds.beforeDelete = rec("BeforeDelete");
        ds.afterDelete = rec("AfterDelete");
        ds.beforeScroll = rec("BeforeScroll");
        ds.afterScroll = rec("AfterScroll");
    }

    // Counts rows through the fixture's own query, independently of the rows the dataset holds.
    int count() { return t.scalar("SELECT COUNT(*) FROM K").toInt(); }

    TempDatabase t;
    DataSet ds{t.db(), t.tr(), "K_Ds"};
    QStringList log;
};

TEST_F(DbDataSet, EventsRunInTheClassicOrder) {
    ds.open();
    trace();
    // The cases run in order and share state. The posted insert leaves ID 9 current, later cases
    // move and delete from there, and the last case shows that a move with a pending edit posts
    // before BeforeScroll. The trace is installed only after open, so only these actions are
    // logged.
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList expected;
    } cases[] = {
        {"insert", [&] { ds.insert(); }, {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"post insert", [&] { ds.fieldByName("ID").setValue(9); ds.post(); }, {"BeforePost", "AfterPost"}},
        {"edit", [&] { ds.edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"cancel", [&] { ds.cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"scroll", [&] { ds.next(); }, {"BeforeScroll", "AfterScroll"}},
        {"delete", [&] { ds.remove(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"scroll with pending change posts first",
         [&] { ds.edit(); ds.fieldByName("UCRET").setValue(5); ds.first(); },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
    };
    for (auto& c : cases) {
        log.clear();
        c.act();
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

// A select that failed to prepare (a generator not made yet) is prepared
// again on the next open of the same text, not run as a statement it never
// held.
TEST_F(DbDataSet, ASelectThatFailedToPrepareIsPreparedAgainOnTheNextOpen) {
    // The first open fails because YOK_GEN does not exist. Setting the same text again after the
    // generator is made must make the next open prepare it afresh.
    DataSet isaret{t.db(), t.tr(), "Isaret_Ds"};
    isaret.setSelectSql("SELECT GEN_ID(YOK_GEN, 0) FROM K WHERE ID = 1");
    EXPECT_THROW(isaret.open(), db::DbError);
    EXPECT_FALSE(isaret.active());
    t.exec("CREATE GENERATOR YOK_GEN");
    isaret.setSelectSql("SELECT GEN_ID(YOK_GEN, 0) FROM K WHERE ID = 1");
    ASSERT_NO_THROW(isaret.open());
    EXPECT_EQ(isaret.recordCount(), 1);
}

TEST_F(DbDataSet, ARefusingBeforeHandlerLeavesEverythingAsItWas) {
    ds.open();
    ds.beforeEdit = [](DataSetBase&) { ui::Abort(); };
    ds.beforeDelete = [](DataSetBase&) { ui::Abort(); };
    ds.beforeInsert = [](DataSetBase&) { ui::Abort(); };
    // Each refused Before handler throws SilentAbort out of the call and leaves the state at
    // Browse. Nothing is added or removed, so there are 3 rows in the dataset and 3 in the table.
    EXPECT_THROW(ds.edit(), ui::SilentAbort);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_THROW(ds.remove(), ui::SilentAbort);
    EXPECT_THROW(ds.append(), ui::SilentAbort);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(count(), 3);

    // A refused post keeps the edit open with its values.
    ds.beforeEdit = nullptr;
    // A refused post keeps the edit open. The cancel is what restores "34 ABC 1".
    ds.beforePost = [](DataSetBase&) { ui::Abort(); };
    ds.first();
    ds.edit();
    ds.fieldByName("PLAKA").setValue("X");
    EXPECT_THROW(ds.post(), ui::SilentAbort);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.fieldByName("PLAKA").asString(), "X");
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("PLAKA").asString(), "34 ABC 1");
}

TEST_F(DbDataSet, PostWritesOnlyTheChangedColumnsByKey) {
    ds.open();
    ASSERT_TRUE(ds.locate("ID", 2));
    // The edit is started before the other transaction commits its change to TARIH.
    ds.edit();
    // Meanwhile another workstation changes another column of the same row.
    {
        db::Transaction other(t.db());
        db::Statement up(t.db(), &other);
        up.execute("UPDATE K SET TARIH = '2030-05-05' WHERE ID = 2");
        other.commit();
    }
    // The text "12,5" is parsed with the decimal comma as 12.5. The post writes only UCRET,
    // located by the key, so the other transaction's TARIH survives.
    ds.fieldByName("UCRET").setValue("12,5");
    ds.post();
    t.tr().commitRetaining();
    EXPECT_DOUBLE_EQ(t.scalar("SELECT UCRET FROM K WHERE ID=2").toDouble(), 12.5);
    EXPECT_EQ(t.scalar("SELECT TARIH FROM K WHERE ID=2").toDate(), QDate(2030, 5, 5));
}

TEST_F(DbDataSet, UpdateOfARowDeletedElsewhereFailsInsteadOfPretending) {
    ds.open();
    ds.edit();
    // The row is deleted under the open edit, so the update matches no row. The post must throw
    // and leave the dataset in Edit, keeping the change.
    t.exec("DELETE FROM K WHERE ID = 1");
    ds.fieldByName("UCRET").setValue(1);
    EXPECT_THROW(ds.post(), db::DbError);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
}

TEST_F(DbDataSet, InsertDeleteAndCancelReachTheTable) {
    ds.open();
    ds.append();
    ds.fieldByName("ID").setValue(4);
    ds.fieldByName("PLAKA").setValue(QString::fromUtf8("34 ĞÜŞ 4"));
    // A text is converted by the field's type, so "15.03.2024" is stored as the date 2024-03-15.
    ds.fieldByName("TARIH").setValue("15.03.2024");
    ds.post();
    ds.append();
    ds.fieldByName("ID").setValue(5);
    ds.cancel();
    t.tr().commitRetaining();
    // The cancelled append with ID 5 never reaches the table, so the count is 3 + 1 = 4.
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(t.scalar("SELECT PLAKA FROM K WHERE ID=4").toString(), QString::fromUtf8("34 ĞÜŞ 4"));
    EXPECT_EQ(t.scalar("SELECT TARIH FROM K WHERE ID=4").toDate(), QDate(2024, 3, 15));

    ASSERT_TRUE(ds.locate("ID", 3));
    ds.remove();
    t.tr().commitRetaining();
    EXPECT_EQ(count(), 3);
    // ID 4 was appended after ID 3, so removing ID 3 makes ID 4 current.
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 4);   // the next row becomes current
}

TEST_F(DbDataSet, RequiredKeyMissingRefusesThePost) {
    ds.open();
    ds.append();
    ds.fieldByName("PLAKA").setValue("A");
    // ID is a NOT NULL key, so a post without it fails. The record stays in Insert so it can be
    // completed or cancelled.
    EXPECT_THROW(ds.post(), db::DbError);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    ds.cancel();
    EXPECT_EQ(count(), 3);
}

TEST_F(DbDataSet, GeneratorFillsTheKeyOnPostOrOnNewRecord) {
    t.exec("SET GENERATOR K_GEN TO 100");
    // With OnPost, a value is drawn only when the key is still null at post: the generator at 100
    // gives 101, and a set 500 is kept. With OnNewRecord, the value is drawn at append (102), and
    // a cancel does not return it, so the next append gets 103.
    ds.setGeneratorField("ID", "K_GEN", DataSet::GeneratorApply::OnPost);
    ds.open();
    ds.append();
    EXPECT_TRUE(ds.fieldByName("ID").isNull());
    ds.post();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 101);

    // A key the handler already set is kept.
    ds.append();
    ds.fieldByName("ID").setValue(500);
    ds.post();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 500);

    ds.setGeneratorField("ID", "K_GEN", DataSet::GeneratorApply::OnNewRecord);
    ds.append();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 102);
    ds.cancel();
    // The drawn value is not handed out again after the cancel.
    ds.append();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 103);
    ds.cancel();
}

TEST_F(DbDataSet, AKeyThatCannotBeDrawnIsNeverStored) {
    ds.setGeneratorField("ID", "NO_SUCH_GEN", DataSet::GeneratorApply::OnPost);
    ds.open();
    ds.append();
    ds.fieldByName("PLAKA").setValue("B");
    // The error names the missing generator. The row stays in Insert and the table keeps its 3
    // rows.
    try {
        ds.post();
        FAIL() << "post without a key went through";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains("NO_SUCH_GEN")) << e.message().toStdString();
    }
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    ds.cancel();
    EXPECT_EQ(count(), 3);
}

TEST_F(DbDataSet, OpeningFetchesLazily) {
    t.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN WHILE (I < 20010) DO BEGIN "
           "INSERT INTO K (ID, PLAKA) VALUES (:I, 'P' || :I); I = I + 1; END END");
    ds.setSelectSql("select * from K");
    ds.open();
    // Opening reads one row, and fetchMore(50) returns how many it read. Moving within rows
    // already read reads no more. last() reads everything and ends at eof.
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_FALSE(ds.allFetched());
    EXPECT_EQ(ds.fetchMore(50), 50);
    EXPECT_EQ(ds.recordCount(), 51);
    for (int i = 0; i < 10; ++i) ds.next();
    EXPECT_EQ(ds.recordCount(), 51);
    ds.last();
    EXPECT_TRUE(ds.allFetched());
    EXPECT_EQ(ds.recordCount(), 20003);
    EXPECT_TRUE(ds.eof());
}

TEST_F(DbDataSet, LocateFindsTurkishTextWithoutRegardToCaseAndWalksBookmarks) {
    ds.open();
    EXPECT_TRUE(ds.locate("PLAKA", QString::fromUtf8("06 ŞIK 2"), true));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    const db::Bookmark b = ds.bookmark();
    EXPECT_TRUE(ds.locate("PLAKA", "35", false, true));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    EXPECT_FALSE(ds.locate("PLAKA", "yok"));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);   // a failed search does not move
    EXPECT_TRUE(ds.gotoBookmark(b));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    // A search over two fields matches the text "10" against the number in UCRET, and lands on
    // record 0.
    EXPECT_TRUE(ds.locate(QStringList{"ID", "UCRET"}, QVariantList{1, "10"}));
    EXPECT_EQ(ds.recNo(), 0);
}

TEST_F(DbDataSet, ParametersAndRefreshKeepTheirPlace) {
    ds.setSelectSql("select * from K where ID >= :P1 order by ID");
    ds.setParam("P1", 2);
    ds.open();
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 2);
    ds.last();
    t.exec("UPDATE K SET PLAKA = 'NEW' WHERE ID = 3");
    // The refresh runs the select again with the same parameter and stays on the key that was
    // current, ID 3, now with its new PLAKA.
    ds.refresh();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    EXPECT_EQ(ds.fieldByName("PLAKA").asString(), "NEW");
}

// What a view hears of single rows.
struct RowsSeen : db::DataSetObserver {
    // Records the single-row notifications a view receives, in order.
    QStringList seen;
    void rowChanged(int r) override { seen << QStringLiteral("changed %1").arg(r); }
    void rowRemoved(int r) override { seen << QStringLiteral("removed %1").arg(r); }
};

TEST_F(DbDataSet, ARowReadAgainTakesItsNewValuesOrLeavesWhenItNoLongerQualifies) {
    ds.setSelectSql("select K.*, UCRET * 2 IKIKAT from K where UCRET >= :ENAZ order by ID");
    const QString satir = QStringLiteral("select K.*, UCRET * 2 IKIKAT from K where UCRET >= :ENAZ and ID = :SATIR");
    ds.setParam("ENAZ", 10);
    ds.open();
    ds.fetchAll();
    ASSERT_EQ(ds.recordCount(), 3);
    RowsSeen v;
    ds.addObserver(&v);
    ds.setRecNo(2);
    t.exec(QString::fromUtf8("UPDATE K SET PLAKA = 'YENİ', UCRET = 40 WHERE ID = 1"));
    t.exec("UPDATE K SET UCRET = 5 WHERE ID = 2");
    const int plaka = ds.fieldByName("PLAKA").index(), ikiKat = ds.fieldByName("IKIKAT").index();

    // refreshRow runs the one-row statement for record 0 with the given parameters and takes the
    // new values, including the computed IKIKAT (40 * 2 = 80). The current record, ID 3, does not
    // move.
    EXPECT_TRUE(ds.refreshRow(0, satir, {{"SATIR", 1}}));
    EXPECT_EQ(ds.fieldValue(0, plaka).toString(), QString::fromUtf8("YENİ"));
    EXPECT_EQ(ds.fieldValue(0, ikiKat).toDouble(), 80.0);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);

    // below the select's condition now: it leaves the rows, the table keeps it
    EXPECT_FALSE(ds.refreshRow(1, satir, {{"SATIR", 2}}));
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    EXPECT_EQ(count(), 3);

    // the current row itself leaving: the one before it becomes current
    t.exec("DELETE FROM K WHERE ID = 3");
    // The current row is removed, so the one before it, ID 1 at record 0, becomes current. Its
    // PLAKA was reread above as 'YENİ'.
    EXPECT_FALSE(ds.refreshRow(1, satir, {{"SATIR", 3}}));
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(v.seen, (QStringList{"changed 0", "removed 1", "removed 1"}));

    // a statement of other columns, or a row being edited, changes nothing
    EXPECT_THROW(ds.refreshRow(0, "select ID from K where ID = :SATIR", {{"SATIR", 1}}), db::DbError);
    ds.edit();
    EXPECT_THROW(ds.refreshRow(0, satir, {{"SATIR", 1}}), db::DbError);
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("PLAKA").asString(), QString::fromUtf8("YENİ"));
    ds.removeObserver(&v);
}

// A dataset opened at a key reads from that key on, and the rows before it
// only as they are asked for, in key order whatever the table's own order.
TEST_F(DbDataSet, KeyWindowOpensAtAKeyAndReadsTheRowsBeforeItOnlyWhenAsked) {
    // 1,000 rows stored out of key order
    t.exec("DELETE FROM K");
    t.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000) DO BEGIN "
           "INSERT INTO K (ID, PLAKA) VALUES (MOD(:I * 7919, 1000) + 1, 'P' || (MOD(:I * 7919, 1000) + 1)); "
           "I = I + 1; END END");
    ds.setSelectSql("select * from K");
    // The select has no order by. The key window reads in ID order anyway, and opening starts at
    // the lowest key.
    ds.setKeyWindow("ID");
    ds.open();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    ds.next();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);

    // A locate of a row not yet read jumps straight to key 700, holding at most two rows instead
    // of the 699 before it. bof is false because rows before it exist.
    ASSERT_TRUE(ds.locate("ID", 700));
    EXPECT_EQ(ds.fieldByName("PLAKA").asString(), "P700");
    EXPECT_LE(ds.recordCount(), 2);
    EXPECT_FALSE(ds.bof());

    // a key that is not there leaves it where it was
    EXPECT_FALSE(ds.locate("ID", 700.5));
    EXPECT_FALSE(ds.locate("ID", 5000));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 700);

    // backwards and forwards from there
    ds.prior();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 699);
    EXPECT_LE(ds.recordCount(), 60);
    ds.next();
    ds.next();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 701);

    // an edit is written and a refresh stays on the key without the rows before
    ds.edit();
    ds.fieldByName("PLAKA").setValue("YENI");
    ds.post();
    t.exec("UPDATE K SET UCRET = 5 WHERE ID = 701");
    // The refresh shows both the posted PLAKA and UCRET changed outside the dataset. It stays on
    // 701 without reading the rows before.
    ds.refresh();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 701);
    EXPECT_EQ(ds.fieldByName("PLAKA").asString(), "YENI");
    EXPECT_EQ(ds.fieldByName("UCRET").asFloat(), 5.0);
    EXPECT_LE(ds.recordCount(), 2);
    EXPECT_EQ(t.scalar("SELECT PLAKA FROM K WHERE ID = 701").toString(), "YENI");

    // a cursor ended by a commit comes back on its key the same way
    ds.suspendCursor();
    ds.resumeCursor();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 701);
    EXPECT_LE(ds.recordCount(), 2);

    // walking back to the start reads every row before once, in order
    while (!ds.bof())
        ds.prior();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    const int id = ds.fieldByName("ID").index();
    // After walking back to bof, the rows are contiguous and ordered, so record r holds key r + 1.
    for (int r = 0; r < ds.recordCount(); ++r)
        ASSERT_EQ(ds.fieldValue(r, id).toInt(), r + 1);

    // first() reads from the start, last() to the end
    ASSERT_TRUE(ds.locate("ID", 900));
    // first() reads from the lowest key and sets bof. last() reads to the end, so all 1000 rows
    // are held.
    ds.first();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    EXPECT_TRUE(ds.bof());
    ds.last();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1000);
    EXPECT_EQ(ds.recordCount(), 1000);

    // a select with conditions of its own runs as it stands
    ds.close();
    ds.setSelectSql("select * from K where ID > 10");
    ds.open();
    ASSERT_TRUE(ds.locate("ID", 700));
    // With a where clause of its own, the locate reads every row up to 700 from ID 11 on: 700 - 10
    // = 690 rows at least.
    EXPECT_GE(ds.recordCount(), 690);
}

// A dataset with a reverse select reaches its last row reading only the
// rows at the end; the rows before come as they are asked for, a refresh
// and a resumed cursor stay on the row, a locate finds a row not read yet,
// and first() reads from the start again.
TEST_F(DbDataSet, ReverseSelectReachesTheLastRowWithoutReadingTheRest) {
    t.exec("DELETE FROM K");
    t.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000) DO BEGIN "
           "INSERT INTO K (ID, PLAKA) VALUES (MOD(:I * 7919, 1000) + 1, 'P' || (MOD(:I * 7919, 1000) + 1)); "
           "I = I + 1; END END");
    ds.setSelectSql("select * from K where ID > 0 order by ID");
    // The reverse text lets last() read from the end. It holds no more than 60 rows, yet ends on
    // 1000 with eof set.
    ds.setReverseSql("select * from K where ID > 0 order by ID desc");
    ds.open();
    ds.last();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1000);
    EXPECT_TRUE(ds.eof());
    EXPECT_LE(ds.recordCount(), 60);
    // A next at the last row stays on 1000, and a prior reaches 999 from rows already held.
    ds.next();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1000);
    ds.prior();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 999);

    t.exec("UPDATE K SET UCRET = 7 WHERE ID = 999");
    // The refresh and the resumed cursor both stay on 999 with its new UCRET and read no further
    // rows.
    ds.refresh();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 999);
    EXPECT_EQ(ds.fieldByName("UCRET").asFloat(), 7.0);
    EXPECT_LE(ds.recordCount(), 60);
    ds.suspendCursor();
    ds.resumeCursor();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 999);
    EXPECT_LE(ds.recordCount(), 60);

    // The locate reaches ID 10, a row that neither the reverse read nor the forward read had
    // reached yet.
    ASSERT_TRUE(ds.locate("ID", 10));
    EXPECT_EQ(ds.fieldByName("PLAKA").asString(), "P10");

    // walking back to the start reads every row before once, in order
    while (!ds.bof())
        ds.prior();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    // Walking back to bof ends with all 1000 rows held, record r being key r + 1.
    ASSERT_EQ(ds.recordCount(), 1000);
    const int id = ds.fieldByName("ID").index();
    for (int r = 0; r < ds.recordCount(); ++r)
        ASSERT_EQ(ds.fieldValue(r, id).toInt(), r + 1);

    ds.close();
    ds.open();
    ds.last();
    // After a reverse last(), first() reads from the start again: bof is set and next() gives 2.
    ds.first();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    EXPECT_TRUE(ds.bof());
    ds.next();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);

    // a new select text drops the reverse one: last() reads forwards
    ds.setSelectSql("select * from K where ID <= 100 order by ID");
    ds.open();
    ds.last();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 100);
    EXPECT_EQ(ds.recordCount(), 100);

    // nothing to read from either end
    ds.setSelectSql("select * from K where ID < 0 order by ID");
    ds.setReverseSql("select * from K where ID < 0 order by ID desc");
    ds.open();
    // When both texts match no rows, last() leaves the set empty and at eof.
    ds.last();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
}

TEST_F(DbDataSet, CalculatedFieldsFollowTheRow) {
    // The field added with true as the fourth argument is filled by onCalcFields. It is recomputed
    // on each move and on each change during an edit: 10 * 2 = 20, 20 * 2 = 40, then 7 * 2 = 14.
    // It cannot be written, and the post stores only UCRET.
    ds.addField("CIFT", db::FieldType::Float, 0, true);
    ds.onCalcFields = [](DataSetBase& d) {
        d.fieldByName("CIFT").setValue(d.fieldByName("UCRET").asFloat() * 2);
    };
    ds.open();
    EXPECT_DOUBLE_EQ(ds.fieldByName("CIFT").asFloat(), 20.0);
    ds.next();
    EXPECT_DOUBLE_EQ(ds.fieldByName("CIFT").asFloat(), 40.0);
    ds.edit();
    ds.fieldByName("UCRET").setValue(7);
    EXPECT_DOUBLE_EQ(ds.fieldByName("CIFT").asFloat(), 14.0);
    EXPECT_FALSE(ds.fieldByName("CIFT").writable());
    ds.post();
    t.tr().commitRetaining();
    EXPECT_DOUBLE_EQ(t.scalar("SELECT UCRET FROM K WHERE ID=2").toDouble(), 7.0);
}

TEST_F(DbDataSet, FormatsSetWhileClosedApplyAfterOpening) {
    // Properties set while the set is closed carry over to the field made on open. Field names
    // match without regard to case, and required follows NOT NULL.
    ds.props("UCRET").displayFormat = "#,##0.00";
    ds.open();
    EXPECT_EQ(ds.fieldByName("ucret").props().displayFormat, "#,##0.00");
    EXPECT_TRUE(ds.fieldByName("ID").required());
    EXPECT_FALSE(ds.fieldByName("PLAKA").required());
}

TEST_F(DbDataSet, ReadOnlyDatasetsRefuseWritesWithTheirOwnTexts) {
    db::DataSet q(t.db(), t.tr(), "Q");
    q.setSelectSql("select K.ID, COUNT(*) N from K group by K.ID");
    q.setReadOnly(true);
    q.open();
    // The append and the edit both start. The append is refused at post, and for the edit the
    // error, from whichever call raises it, contains "read-only".
    q.append();
    EXPECT_THROW(q.post(), db::DbError);
    q.cancel();
    q.edit();
    try {
        q.fieldByName("ID").setValue(99);
        q.post();
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains("read-only"));
    }
}

TEST(DbMemTable, HoldsRowsInMemoryWithTheSameInterface) {
    db::MemTable m("MTarifeDT");
    // The field added with true as the fifth argument is required, so posting an empty row throws.
    m.addField("BLUCRKODU", db::FieldType::Float, 0, false, true);
    m.addField("BASLANGIC_TARIHI", db::FieldType::Date);
    m.open();
    EXPECT_TRUE(m.isEmpty());
    for (int i = 1; i <= 3; ++i) {
        m.append();
        m.fieldByName("BLUCRKODU").setValue(i);
        m.fieldByName("BASLANGIC_TARIHI").setValue(QDate(2024, 1, i));
        m.post();
    }
    m.append();
    EXPECT_THROW(m.post(), db::DbError);   // required field
    m.cancel();
    EXPECT_EQ(m.recordCount(), 3);
    // Removing the row found by its date leaves keys 1 and 3. emptyTable drops the rows but leaves
    // the table open.
    EXPECT_TRUE(m.locate("BASLANGIC_TARIHI", QDate(2024, 1, 2)));
    m.remove();
    m.first();
    QList<int> keys;
    while (!m.eof()) {
        keys << m.fieldByName("BLUCRKODU").asInteger();
        m.next();
    }
    EXPECT_EQ(keys, (QList<int>{1, 3}));
    m.emptyTable();
    EXPECT_TRUE(m.isEmpty());
    EXPECT_TRUE(m.active());
}

} // namespace

namespace {

// Views read bof/eof when they are told the current row changed.
struct EndsSeen : db::DataSetObserver {
    // The dataset whose flags are read. The test sets it before adding the observer.
    db::DataSetBase* ds;
    QList<QPair<bool, bool>> seen;
    // Reads bof and eof at the moment of the notification, so the list shows whether the flags
    // were already set.
    void currentChanged(int) override { seen << qMakePair(ds->bof(), ds->eof()); }
};

TEST(DbDataSetViews, AreToldOfTheEndsAfterTheFlagsAreSet) {
    db::MemTable m("M");
    m.addField("N", db::FieldType::Integer);
    m.open();
    for (int i = 0; i < 3; ++i) {
        m.append();
        m.fieldByName("N").setValue(i);
        m.post();
    }
    EndsSeen v;
    v.ds = &m;
    m.addObserver(&v);
    m.last();
    m.next();    // past the end: no move, but the views hear of it
    m.first();
    m.prior();
    m.removeObserver(&v);
    // Each pair is bof, eof. last() already reports eof, next() past the end does not move but
    // still notifies, and first() and prior() both report bof.
    EXPECT_EQ(v.seen, (QList<QPair<bool, bool>>{{false, true}, {false, true}, {true, false}, {true, false}}));
}

} // namespace
