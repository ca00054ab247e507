/*
 * Tests the database layer (statements, transactions and connections) against a temporary Firebird
 * database. The fixture makes one table with a column of each field type. The tests bind
 * parameters by name or by position, execute, fetch rows and read values by column name or by
 * index. They also check how statements parse parameters, quote literals, report server errors
 * with their codes, and commit, retain or roll back work.
 */
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>
#include <ibase.h>
#include <iberror.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

using testsupport::TempDatabase;

namespace {

class DbStatement : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh table. PXW_TURK on AD gives the Turkish casing that the collation
        // test relies on, and the primary key on ID gives the duplicate-key error used in the
        // error test.
        t.exec("CREATE TABLE T (ID DOUBLE PRECISION NOT NULL PRIMARY KEY, AD VARCHAR(30) COLLATE PXW_TURK,"
               " C CHAR(5), N INTEGER, S SMALLINT, B BIGINT, F FLOAT, NM NUMERIC(15,2), D DATE, TM TIME,"
               " TS TIMESTAMP, M BLOB SUB_TYPE 1, BIN BLOB SUB_TYPE 0)");
    }
    // Gtest builds a new fixture for each test, so every test starts with a new database that
    // SetUp fills.
    TempDatabase t;
};

TEST_F(DbStatement, ValuesRoundTripThroughParametersWithTheirTypes) {
    db::Statement ins(t.db());
    ins.prepare("INSERT INTO T (ID, AD, C, N, S, B, F, NM, D, TM, TS, M, BIN) VALUES "
                "(:ID, :AD, :C, :N, :S, :B, :F, :NM, :D, :TM, :TS, :M, :BIN)");
    ASSERT_EQ(ins.paramCount(), 13);
    const QString turkish = QString::fromUtf8("Işık Çağrı Ğüşöç İ");
    QByteArray bin;
    // 70000 bytes is more than the 65535 that one blob segment's 16-bit length can hold, so the
    // value must span segments. Every byte value 0..255 appears in it, including zero.
    for (int i = 0; i < 70000; ++i) bin.append(char(i % 256));
    const QString memo = QString::fromUtf8("satır 1\r\nşğü satır 2");
    ins.setParam("ID", 1);
    ins.setParam("AD", turkish);
    ins.setParam("C", "ab");
    ins.setParam("N", -42);
    ins.setParam("S", 7);
    // 1 << 40 is 1099511627776, which does not fit in 32 bits, so it checks that BIGINT keeps all
    // 64 bits.
    ins.setParam("B", qlonglong(1) << 40);
    ins.setParam("F", 1.5);
    // With scale 2 the value is stored as 1234.5 rounded to 1235, which reads back as 12.35.
    ins.setParam("NM", 12.345);
    ins.setParam("D", QDate(2024, 2, 29));
    ins.setParam("TM", QTime(23, 59, 58, 120));
    ins.setParam("TS", QDateTime(QDate(1999, 12, 31), QTime(7, 8, 9)));
    ins.setParam("M", memo);
    ins.setParam("BIN", bin);
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1);
    t.tr().commit();

    db::Statement q(t.db());
    q.execute("SELECT * FROM T");
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value("ID").toDouble(), 1.0);
    EXPECT_EQ(q.value("AD").toString(), turkish);
    EXPECT_EQ(q.value("C").toString(), "ab");          // CHAR padding dropped
    EXPECT_EQ(q.value("N").toInt(), -42);
    EXPECT_EQ(q.value("S").toInt(), 7);
    EXPECT_EQ(q.value("B").toLongLong(), qlonglong(1) << 40);
    EXPECT_DOUBLE_EQ(q.value("F").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(q.value("NM").toDouble(), 12.35);  // NUMERIC(15,2) rounds
    EXPECT_EQ(q.value("D").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(q.value("TM").toTime(), QTime(23, 59, 58, 120));
    EXPECT_EQ(q.value("TS").toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(7, 8, 9)));
    EXPECT_EQ(q.value("M").toString(), memo);
    EXPECT_EQ(q.value("BIN").toByteArray(), bin);
    // Size is the declared VARCHAR length of 30.
    EXPECT_EQ(q.column(q.columnIndex("AD")).size, 30);
    EXPECT_EQ(q.column(q.columnIndex("AD")).type, db::FieldType::String);
    EXPECT_EQ(q.column(q.columnIndex("M")).type, db::FieldType::Memo);
    EXPECT_FALSE(q.fetch());
}

TEST_F(DbStatement, NullsTravelAsInvalidVariants) {
    db::Statement ins(t.db());
    ins.prepare("INSERT INTO T (ID, AD, N, D, M) VALUES (?, ?, ?, ?, ?)");
    ins.setParam(0, 2);
    ins.setParam(3, QDate());   // an empty date is NULL, never a made-up day
    ins.execute();   // remaining parameters stay NULL
    db::Statement q(t.db());
    // The subquery returns 1 only if AD was stored as SQL NULL and not as an empty string.
    q.execute("SELECT AD, N, D, M, (SELECT COUNT(*) FROM T WHERE AD IS NULL) FROM T");
    ASSERT_TRUE(q.fetch());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(q.isNull(i)) << i;
    EXPECT_EQ(q.value(4).toInt(), 1);
}

TEST_F(DbStatement, NamedParametersIgnoreColonsInsideLiteralsAndComments) {
    db::Statement ins(t.db());
    // Only :K is a parameter. The colon and "--" inside the quoted literal and the :ALSO in the
    // block comment are text.
    ins.prepare("INSERT INTO T (ID, AD) VALUES (:K, ':NOTAPARAM -- x') /* :ALSO */");
    EXPECT_EQ(ins.paramCount(), 1);
    EXPECT_EQ(ins.paramNames(), QStringList{"K"});
    // The name is given in lower case and still matches K, so name lookup ignores case.
    EXPECT_TRUE(ins.hasParam("k"));
    ins.setParam("k", 3);
    ins.execute();
    EXPECT_EQ(t.scalar("SELECT AD FROM T WHERE ID=3").toString(), ":NOTAPARAM -- x");

    // One name in two places gets the value in both.
    db::Statement q(t.db());
    // Placeholders are counted, not names: :P1 appears twice, so the count is 2, and setting P1
    // once fills both.
    q.prepare("SELECT COUNT(*) FROM T WHERE ID = :P1 OR ID + 0 = :P1");
    EXPECT_EQ(q.paramCount(), 2);
    q.setParam("P1", 3);
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // An unknown name throws and does not silently bind nothing.
    EXPECT_THROW(q.setParam("NOPE", 1), db::DbError);
}

// An EXECUTE BLOCK takes its parameters in its header; in its body a
// ":NAME" is the block's own variable, and the rows it suspends are read
// like a select's.
TEST_F(DbStatement, ExecuteBlockTakesParametersInItsHeaderOnly) {
    t.exec("INSERT INTO T (ID, AD, N) VALUES (1, 'bir', 10)");
    t.exec("INSERT INTO T (ID, AD, N) VALUES (2, 'iki', 20)");
    t.exec("INSERT INTO T (ID, AD, N) VALUES (3, 'üç', 30)");
    db::Statement q(t.db());
    q.prepare("EXECUTE BLOCK (ALT INTEGER = :ALT, AS_ VARCHAR(10) = :AS_)\n"
              "RETURNS (AD TYPE OF COLUMN T.AD, N2 INTEGER)\nAS\nDECLARE I INTEGER = 0;\n"
              "BEGIN FOR SELECT AD, N FROM T WHERE N >= :ALT AND AD <> :AS_ ORDER BY ID INTO :AD, :I DO "
              "BEGIN N2 = :I * 2; SUSPEND; END END");
    EXPECT_EQ(q.paramNames(), (QStringList{"ALT", "AS_"}));
    q.setParam("ALT", 15);
    q.setParam("AS_", "iki");
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value("AD").toString(), QString::fromUtf8("üç"));
    EXPECT_EQ(q.value("N2").toInt(), 60);
    EXPECT_FALSE(q.fetch());
}

TEST_F(DbStatement, QuotedLiteralCannotChangeTheStatement) {
    const QString hostile = "x'); DELETE FROM T; --";
    db::Statement ins(t.db());
    // quoted wraps the text in single quotes and doubles each quote inside it, so the whole text
    // stays one literal and is stored as given.
    ins.execute("INSERT INTO T (ID, AD) VALUES (9, " + db::quoted(hostile) + ")");
    EXPECT_EQ(t.scalar("SELECT AD FROM T WHERE ID=9").toString(), hostile);
    EXPECT_EQ(db::quoted("O'Brien"), "'O''Brien'");
}

TEST_F(DbStatement, TurkishCollationUppercasesDotlessAndDottedI) {
    t.exec(QString::fromUtf8("INSERT INTO T (ID, AD) VALUES (1, 'ışık istanbul')"));
    EXPECT_EQ(t.scalar("SELECT UPPER(AD) FROM T").toString(), QString::fromUtf8("IŞIK İSTANBUL"));
    db::Statement q(t.db());
    q.prepare("SELECT COUNT(*) FROM T WHERE UPPER(AD) = UPPER(:A)");
    q.setParam("A", QString::fromUtf8("IŞIK İSTANBUL"));
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(DbStatement, ErrorsCarryFirebirdCodesAndTheStatement) {
    t.exec("INSERT INTO T (ID) VALUES (1)");
    db::Statement ins(t.db());
    try {
        // The same statement again breaks the primary key, since row 1 was inserted just above.
        ins.execute("INSERT INTO T (ID) VALUES (1)");
        FAIL() << "duplicate key accepted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_unique_key_violation)) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -803);
        // The error also keeps the text of the statement that failed.
        EXPECT_EQ(e.statement(), "INSERT INTO T (ID) VALUES (1)");
    }
    try {
        ins.execute("SELECT NOSUCH FROM T");
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_dsql_field_err)) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -206);
    }
}

TEST_F(DbStatement, RetainingKeepsTheTransactionAndRollbackUndoes) {
    db::Statement ins(t.db());
    ins.execute("INSERT INTO T (ID) VALUES (1)");
    // Row 1 is committed but the transaction stays active. The rollback below then undoes only row
    // 2, which leaves a count of 1.
    t.tr().commitRetaining();
    EXPECT_TRUE(t.tr().active());
    ins.execute("INSERT INTO T (ID) VALUES (2)");
    t.tr().rollbackRetaining();
    EXPECT_TRUE(t.tr().active());
    t.tr().commit();
    EXPECT_FALSE(t.tr().active());
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T").toInt(), 1);
}

TEST_F(DbStatement, TransactionDestructorRollsBackOpenWork) {
    {
        // This is a second transaction. It leaves scope without a commit, and its destructor
        // undoes the insert.
        db::Transaction other(t.db());
        db::Statement ins(t.db(), &other);
        ins.execute("INSERT INTO T (ID) VALUES (5)");
    }
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}

TEST_F(DbStatement, NowaitMakesALockConflictFailAtOnce) {
    t.exec("INSERT INTO T (ID, N) VALUES (1, 0)");
    // Two separate transactions write the same row. The second writer must be refused at once, and
    // any of the three conflict codes is accepted.
    db::Transaction a(t.db()), b(t.db());
    db::Statement ua(t.db(), &a), ub(t.db(), &b);
    ua.execute("UPDATE T SET N = 1 WHERE ID = 1");
    try {
        ub.execute("UPDATE T SET N = 2 WHERE ID = 1");
        FAIL() << "second writer was not refused";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_lock_conflict) || e.hasCode(isc_update_conflict) || e.hasCode(isc_deadlock))
            << e.message().toStdString();
    }
}

TEST_F(DbStatement, ReadCommittedSeesOtherTransactionsCommits) {
    db::Transaction reader(t.db());
    db::Statement q(t.db(), &reader);
    q.prepare("SELECT COUNT(*) FROM T");
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toInt(), 0);
    t.exec("INSERT INTO T (ID) VALUES (1)");
    // Re-executing the same prepared statement inside the still-open reader sees the row that was
    // inserted outside it.
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST(DbDatabase, ConnectFailureIsAnErrorAndListsAreReadable) {
    testsupport::TempDir dir;
    db::Database d;
    // The file does not exist, so connect throws and the database stays disconnected.
    d.setParams(testsupport::embeddedParams(dir.file("MISSING.FDB")));
    EXPECT_THROW(d.connect(), db::DbError);
    EXPECT_FALSE(d.connected());

    TempDatabase t;
    t.exec("CREATE GENERATOR G1");
    t.exec("CREATE TABLE X1 (A INTEGER)");
    // Only the objects created here are listed, so the lists leave out the database's own system
    // generators and tables.
    EXPECT_EQ(t.db().generatorNames(), QStringList{"G1"});
    EXPECT_EQ(t.db().tableNames(), QStringList{"X1"});
    EXPECT_FALSE(db::Database::clientVersion().isEmpty());
}

} // namespace
