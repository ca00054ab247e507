// The calls the database layer makes to the engine: statements kept
// prepared, blobs read when asked for, failed commits and drops that keep
// their handle, statement texts passed whole.
#include "platform/db/Counters.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

using testsupport::TempDatabase;

namespace {

class DbEngineCalls : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec("CREATE TABLE K (ID DOUBLE PRECISION NOT NULL PRIMARY KEY, PLAKA VARCHAR(15),"
               " UCRET DOUBLE PRECISION, RESIM BLOB SUB_TYPE 0, NOT_ BLOB SUB_TYPE 1)");
        t.exec("INSERT INTO K VALUES (1, '34 ABC 1', 10, x'FF00FE', 'birinci')");
        t.exec("INSERT INTO K VALUES (2, '06 DEF 2', 20, x'0102', 'ikinci')");
        t.exec("INSERT INTO K VALUES (3, '35 XYZ 3', 30, NULL, NULL)");
        ds.setSelectSql("select * from K order by ID");
    }

    TempDatabase t;
    db::DataSet ds{t.db(), t.tr(), "K_Ds"};
};

TEST_F(DbEngineCalls, GeneratedStatementsAndTheSelectArePreparedOnce) {
    ds.open();
    ds.edit();
    ds.fieldByName("UCRET").setValue(11.0);
    ds.post();   // prepares the primary-key lookup and the UPDATE

    const db::CallCounts before = db::callCounts();
    ds.edit();
    ds.fieldByName("UCRET").setValue(12.0);
    ds.post();
    ds.next();
    ds.edit();
    ds.fieldByName("UCRET").setValue(21.0);
    ds.post();
    ds.refresh();
    ds.close();
    ds.open();
    const db::CallCounts used = db::callCounts() - before;
    EXPECT_EQ(used.prepares, 0u);
    EXPECT_EQ(used.executes, 4u);   // two updates, two runs of the select
    EXPECT_EQ(used.commits, 0u);

    t.tr().commit();
    EXPECT_EQ(t.scalar("SELECT UCRET FROM K WHERE ID = 1").toDouble(), 12.0);
    EXPECT_EQ(t.scalar("SELECT UCRET FROM K WHERE ID = 2").toDouble(), 21.0);

    // Another text of the select, or a new attachment, prepares again.
    ds.close();
    t.db().disconnect();
    t.db().connect();
    ds.open();
    EXPECT_EQ(ds.fieldByName("UCRET").asFloat(), 12.0);
    ds.setSelectSql("select ID, PLAKA from K order by ID desc");
    const db::CallCounts again = db::callCounts();
    ds.open();
    EXPECT_EQ((db::callCounts() - again).prepares, 1u);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
}

// A list that gathers its select text afresh for every run (its filters
// and order set again, the text passing through a plainer one on the way)
// reads its last rows through the reverse select it prepared before: run
// again in an order it had, neither its first page nor its last prepares
// anything, and the rows are the order's own. Either kind of reverse
// select: given with the text, or made from it.
TEST_F(DbEngineCalls, AListRunAgainKeepsItsReverseSelectPrepared) {
    struct Vaka {
        const char* ad;
        bool yapici;
    };
    for (const Vaka& v : {Vaka{"given", false}, Vaka{"made", true}}) {
        SCOPED_TRACE(v.ad);
        db::DataSet liste(t.db(), t.tr(), "Liste_Ds");
        liste.setReadOnly(true);
        if (v.yapici)
            liste.setReverseMaker([](const QString& Sql, const QStringList&) {
                QString r = Sql;
                return r.contains(QLatin1String(" desc")) ? r.remove(QStringLiteral(" desc"))
                                                          : r + QStringLiteral(" desc");
            });
        // One run of the list in the order By, its last row read; the
        // statements it prepared.
        auto calistir = [&](const char* By, int Son) {
            const db::CallCounts once = db::callCounts();
            liste.setSelectSql(QStringLiteral("select * from K"));
            const QString sql = QStringLiteral("select * from K order by %1").arg(QString::fromLatin1(By));
            liste.setSelectSql(sql);
            if (!v.yapici)
                liste.setReverseSql(sql.endsWith(QLatin1String(" desc")) ? QString(sql).remove(QStringLiteral(" desc"))
                                                                          : sql + QStringLiteral(" desc"));
            liste.open();
            liste.last();
            EXPECT_EQ(liste.fieldByName("ID").asInteger(), Son) << By;
            EXPECT_EQ(liste.recordCount(), 3) << By;
            liste.close();
            return (db::callCounts() - once).prepares;
        };
        // (the first run may also look up the table's key, for the maker)
        EXPECT_GE(calistir("ID", 3), 2u);
        EXPECT_EQ(calistir("ID", 3), 0u);
        EXPECT_EQ(calistir("UCRET desc", 1), 2u);
        EXPECT_EQ(calistir("ID", 3), 0u);
        EXPECT_EQ(calistir("UCRET desc", 1), 0u);
    }
}

TEST_F(DbEngineCalls, InsertsAndDeletesReuseTheirStatements) {
    ds.open();
    auto add = [&](int id) {
        ds.append();
        ds.fieldByName("ID").setValue(id);
        ds.fieldByName("PLAKA").setValue(QStringLiteral("P%1").arg(id));
        ds.post();
    };
    add(10);
    ds.remove();
    const db::CallCounts before = db::callCounts();
    add(11);
    add(12);
    ds.remove();
    EXPECT_EQ((db::callCounts() - before).prepares, 0u);
    t.tr().commit();
    EXPECT_EQ(t.scalar("SELECT LIST(CAST(ID AS INTEGER)) FROM K WHERE ID >= 10").toString(), "11");
}

TEST_F(DbEngineCalls, FieldsAndColumnsAreFoundByNameInAnyCase) {
    ds.open();
    db::Field* plaka = ds.findField("PLAKA");
    ASSERT_NE(plaka, nullptr);
    for (const char* name : {"plaka", "Plaka", "PLAKA", "pLaKa"}) {
        EXPECT_EQ(ds.findField(name), plaka) << name;
        EXPECT_EQ(&ds.fieldByName(name), plaka) << name;
    }
    EXPECT_EQ(ds.findField("NO_SUCH"), nullptr);
    EXPECT_THROW(ds.fieldByName("NO_SUCH"), db::DbError);
    ds.close();
    EXPECT_EQ(ds.findField("PLAKA"), nullptr);   // a closed dataset has no fields

    // A second column of one name: the first is found by it, the second gets a suffix.
    db::DataSet join(t.db(), t.tr());
    join.setSelectSql("select A.ID, B.ID from K A join K B on B.ID = A.ID + 1 order by A.ID");
    join.setReadOnly(true);
    join.open();
    EXPECT_EQ(join.fieldByName("id").asInteger(), 1);
    EXPECT_EQ(join.fieldByName("id_1").asInteger(), 2);

    db::Statement q(t.db());
    q.execute("select PLAKA, ID, ID as id2, PLAKA from K order by ID");
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.columnIndex("plaka"), 0);
    EXPECT_EQ(q.columnIndex("Id2"), 2);
    EXPECT_EQ(q.columnIndex("missing"), -1);
    EXPECT_EQ(q.value("id").toInt(), 1);
    q.close();
}

TEST_F(DbEngineCalls, BlobsAreReadWhenTheirValueIsAskedFor) {
    db::CallCounts before = db::callCounts();
    ds.open();
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ((db::callCounts() - before).blobReads, 0u);

    // A NULL blob is NULL without a read; a blob is read once.
    EXPECT_FALSE(ds.fieldByName("RESIM").isNull());
    ds.last();
    EXPECT_TRUE(ds.fieldByName("RESIM").isNull());
    EXPECT_EQ((db::callCounts() - before).blobReads, 0u);
    ds.first();
    EXPECT_EQ(ds.fieldByName("RESIM").value().toByteArray(), QByteArray("\xFF\x00\xFE", 3));
    EXPECT_EQ(ds.fieldByName("RESIM").value().toByteArray(), QByteArray("\xFF\x00\xFE", 3));
    EXPECT_EQ(ds.fieldValue(1, ds.fieldByName("NOT_").index()).toString(), "ikinci");
    EXPECT_EQ((db::callCounts() - before).blobReads, 2u);

    // Editing another column leaves an unread blob as it is.
    ds.next();
    ds.edit();
    ds.fieldByName("UCRET").setValue(22.0);
    ds.post();
    // Editing the blob itself writes it.
    ds.first();
    ds.edit();
    EXPECT_EQ(ds.fieldByName("NOT_").asString(), "birinci");
    ds.fieldByName("NOT_").setValue("yeni");
    ds.post();
    t.tr().commit();
    EXPECT_EQ(t.scalar("SELECT RESIM FROM K WHERE ID = 2").toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(t.scalar("SELECT NOT_ FROM K WHERE ID = 1").toString(), "yeni");
    EXPECT_EQ(t.scalar("SELECT UCRET FROM K WHERE ID = 2").toDouble(), 22.0);

    // A statement reads the blob of the current row when asked.
    db::Statement q(t.db());
    q.execute("select ID, RESIM from K order by ID");
    before = db::callCounts();
    while (q.fetch()) {}
    EXPECT_EQ((db::callCounts() - before).blobReads, 0u);
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_FALSE(q.isNull(1));
    EXPECT_EQ(q.value(1).toByteArray(), QByteArray("\xFF\x00\xFE", 3));
    EXPECT_EQ((db::callCounts() - before).blobReads, 1u);
    q.close();
}

TEST_F(DbEngineCalls, AFailedCommitKeepsTheTransactionForARollback) {
    t.exec("CREATE EXCEPTION REDDET 'commit refused'");
    t.exec("CREATE TRIGGER COMMIT_KONTROL ON TRANSACTION COMMIT AS BEGIN "
           "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'REDDET') = '1') THEN EXCEPTION REDDET; END");
    db::Transaction tr(t.db());
    db::Statement st(t.db(), &tr);
    st.execute("UPDATE K SET UCRET = 99 WHERE ID = 1");
    st.execute("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'REDDET', '1') FROM RDB$DATABASE");
    ASSERT_TRUE(st.fetch());
    st.close();
    const auto commitsBefore = db::callCounts().commits;
    EXPECT_THROW(tr.commit(), db::DbError);
    EXPECT_EQ(db::callCounts().commits, commitsBefore + 1);
    EXPECT_TRUE(tr.active());

    // While it is open the row is locked for a second attachment ...
    db::Database other;
    other.setParams(t.params());
    other.connect();
    auto updateFromOther = [&] {
        db::Transaction otr(other);
        db::Statement ost(other, &otr);
        ost.execute("UPDATE K SET UCRET = 5 WHERE ID = 1");
        otr.commit();
    };
    EXPECT_THROW(updateFromOther(), db::DbError);
    // ... and after the rollback it is free.
    tr.rollback();
    EXPECT_FALSE(tr.active());
    EXPECT_NO_THROW(updateFromOther());
    EXPECT_EQ(t.scalar("SELECT UCRET FROM K WHERE ID = 1").toDouble(), 5.0);
    other.disconnect();
}

TEST_F(DbEngineCalls, StatementTextsReachTheEngineWholeWithEmbeddedNul) {
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    db::Statement q(t.db());
    q.execute("SELECT CHAR_LENGTH('" + withNul + "') FROM RDB$DATABASE");
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toInt(), 3);
    q.close();

    db::Statement::executeImmediate(t.db(), t.tr(), "UPDATE K SET PLAKA = '" + withNul + "' WHERE ID = 3");
    t.tr().commit();
    EXPECT_EQ(t.scalar("SELECT CHAR_LENGTH(PLAKA) FROM K WHERE ID = 3").toInt(), 3);
}

TEST(DbDatabaseDrop, AFailedDropKeepsItsAttachmentAndDetachesIt) {
    testsupport::TempDir dir;
    const db::ConnectParams p = testsupport::embeddedParams(dir.file("DROP.FDB"));
    db::Database::create(p);
    db::Database holder;
    holder.setParams(p);
    holder.connect();
    EXPECT_THROW(db::Database::drop(p), db::DbError);   // in use by `holder`
    holder.disconnect();
    // Had the failed drop left its own attachment behind, this one would fail too.
    EXPECT_NO_THROW(db::Database::drop(p));
    EXPECT_FALSE(QFile::exists(p.database));
}

} // namespace
