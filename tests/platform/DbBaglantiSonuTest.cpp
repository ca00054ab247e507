// What is left of a connection once it is ended and the database is
// connected again (a log-out and the next login): no dataset or cursor of
// the ended attachment is read through its old handle, which the next
// attachment may have handed to another statement.
#include "platform/db/AttachOptions.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::TempDatabase;

namespace {

class DbBaglantiSonu : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec("CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, UCRET DOUBLE PRECISION)");
        for (int i = 1; i <= 5; ++i)
            t.exec(QStringLiteral("INSERT INTO K VALUES (%1, %2)").arg(i).arg(i * 10));
        ds.setSelectSql("select * from K order by ID");
    }

    // Ends the attachment and makes the next one, with statements of its
    // own prepared and open as the next session's start-up has them.
    void sonrakiOturum() {
        t.db().disconnect();
        t.db().connect();
        for (auto& s : yeniler) {
            s = std::make_unique<db::Statement>(t.db(), &t.tr());
            s->execute("SELECT 42 FROM RDB$DATABASE");
        }
    }

    TempDatabase t;
    db::DataSet ds{t.db(), t.tr(), "K_Ds"};
    std::unique_ptr<db::Statement> yeniler[4];
};

struct Durum {
    const char* ad;
    std::function<void(db::DataSet&)> oturumda;   // what the dataset was left doing
};

class DbBaglantiSonuDurumlari : public DbBaglantiSonu, public ::testing::WithParamInterface<Durum> {};

TEST_P(DbBaglantiSonuDurumlari, TheDatasetIsClosedWithTheConnectionAndReadsTheNextOneWhole) {
    ds.open();
    GetParam().oturumda(ds);
    sonrakiOturum();

    // Closed with the connection: nothing of the ended one is read.
    EXPECT_FALSE(ds.active());
    EXPECT_NO_THROW(ds.fetchAll());
    // Opened on the next connection it reads every row, as stored.
    ds.open();
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 5);
    ds.first();
    EXPECT_EQ(ds.fieldByName("UCRET").asFloat(), 10.0);
    // The next session's statements were not disturbed.
    for (auto& s : yeniler) {
        ASSERT_TRUE(s->fetch());
        EXPECT_EQ(s->value(0).toInt(), 42);
    }
    // And the dataset writes on the new connection.
    ds.edit();
    ds.fieldByName("UCRET").setValue(11.0);
    ds.post();
    EXPECT_EQ(t.scalar("SELECT UCRET FROM K WHERE ID = 1").toDouble(), 11.0);
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, DbBaglantiSonuDurumlari,
    ::testing::Values(Durum{"AListReadInPart", [](db::DataSet&) {}},
                      Durum{"AListReadToItsEnd", [](db::DataSet& d) { d.fetchAll(); }},
                      Durum{"ACardLeftInEditWithAnUnpostedChange",
                            [](db::DataSet& d) {
                                d.edit();
                                d.fieldByName("UCRET").setValue(99.0);
                            }},
                      Durum{"ANewRowNotPosted",
                            [](db::DataSet& d) {
                                d.append();
                                d.fieldByName("ID").setValue(6);
                            }}),
    [](const ::testing::TestParamInfo<Durum>& i) { return std::string(i.param.ad); });

TEST_F(DbBaglantiSonu, ACursorOfAnEndedConnectionFailsClearlyAndThePreparedStatementRunsAgain) {
    db::Statement eski(t.db(), &t.tr());
    eski.execute("SELECT ID FROM K ORDER BY ID");
    ASSERT_TRUE(eski.fetch());
    sonrakiOturum();

    try {
        eski.fetch();
        ADD_FAILURE() << "a cursor of the ended connection was read";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ended"))) << e.message().toStdString();
    }
    EXPECT_FALSE(eski.isOpen());
    for (auto& s : yeniler) {
        ASSERT_TRUE(s->fetch());
        EXPECT_EQ(s->value(0).toInt(), 42);
    }
    // Prepared again on the new connection, it runs.
    eski.execute("SELECT ID FROM K ORDER BY ID");
    int n = 0;
    while (eski.fetch())
        ++n;
    EXPECT_EQ(n, 5);
}

} // namespace

namespace {

// An attach that asks for no database triggers runs none of them; the
// option stays with the connection object for its next attaches and goes
// when switched off.
TEST(DbTetikleyicisiz, AnAttachWithoutDatabaseTriggersRunsNone) {
    TempDatabase t;
    t.exec("CREATE TABLE IZ (N INTEGER)");
    t.exec("CREATE TRIGGER T_BAGLAN ON CONNECT AS BEGIN "
           "IN AUTONOMOUS TRANSACTION DO INSERT INTO IZ VALUES (1); END");
    t.db().disconnect();
    db::Database vt;
    vt.setParams(t.params());
    const struct {
        const char* ne;
        bool tetikleyicisiz;
        int iz;   // rows in IZ after the attach
    } adimlar[] = {{"without triggers", true, 0}, {"again, the option kept", true, 0}, {"switched off", false, 1}};
    for (const auto& a : adimlar) {
        SCOPED_TRACE(a.ne);
        if (!a.tetikleyicisiz)
            db::setNoDbTriggers(vt, false);
        else if (!db::noDbTriggers(vt))
            db::setNoDbTriggers(vt, true);
        EXPECT_EQ(db::noDbTriggers(vt), a.tetikleyicisiz);
        vt.connect();
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.execute("SELECT COUNT(*) FROM IZ");
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0).toInt(), a.iz);
        st.close();
        tr.commit();
        vt.disconnect();
    }
}

} // namespace
