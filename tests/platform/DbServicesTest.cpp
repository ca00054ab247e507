// Backup, restore, shutdown through the embedded services manager, on real
// database files: what a restore brings back, that a failed service is an
// error and never a success, and that a restore in place never harms the
// live file when anything goes wrong.
#include "platform/db/DbError.h"
#include "platform/db/Services.h"
#include "platform/db/Statement.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <QDir>
#include <QFile>

#include <functional>

using testsupport::embeddedParams;
using testsupport::TempDatabase;

namespace {

db::ServiceParams localServices() { return {QString(), "SYSDBA", "masterkey"}; }

QVariant scalarOf(const QString& path, const QString& sql) {
    db::Database d;
    d.setParams(embeddedParams(path));
    d.connect();
    db::Transaction tr(d);
    db::Statement q(d, &tr);
    q.execute(sql);
    QVariant v;
    if (q.fetch())
        v = q.value(0);
    q.close();
    tr.commit();
    d.disconnect();
    return v;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

class DbServices : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec("CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, PLAKA VARCHAR(15), UCRET DOUBLE PRECISION,"
               " NOT_ BLOB SUB_TYPE 1)");
        t.exec("INSERT INTO K VALUES (1, '34 ABC 1', 10.5, 'birinci')");
        t.exec("INSERT INTO K VALUES (2, '06 ŞÇĞ 2', 20, NULL)");
        t.exec("CREATE GENERATOR K_GEN");
        t.exec("SET GENERATOR K_GEN TO 41");
        // Enough rows that a backup spans many blocks and can be cut short.
        t.exec("CREATE TABLE L (ID INTEGER, METIN VARCHAR(100))");
        t.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3000) DO BEGIN"
               " INSERT INTO L VALUES (:I, 'satir ' || :I); I = I + 1; END END");
        backupFile = t.dir().file("TEST.FBK");
        db::Services s(localServices());
        s.backup(t.path(), backupFile);
    }

    TempDatabase t;
    QString backupFile;
};

TEST_F(DbServices, RestoreBringsBackRowsAndGenerators) {
    const QString copy = t.dir().file("KOPYA.FDB");
    db::Services s(localServices());
    s.restore(backupFile, copy, false);

    EXPECT_EQ(scalarOf(copy, "SELECT LIST(ID || '/' || PLAKA || '/' || UCRET || '/' || COALESCE(NOT_, '-'), ';')"
                             " FROM (SELECT * FROM K ORDER BY ID)")
                  .toString(),
              QString("1/34 ABC 1/10.50000000000000/birinci;2/06 ŞÇĞ 2/20.00000000000000/-"));
    EXPECT_EQ(scalarOf(copy, "SELECT GEN_ID(K_GEN, 0) FROM RDB$DATABASE").toLongLong(), 41);
}

TEST_F(DbServices, VerboseLinesReachTheSinkAndSilentRunsStillWork) {
    std::vector<QString> backupLines, restoreLines;
    db::Services s(localServices());
    s.backup(t.path(), t.dir().file("V.FBK"), [&](const QString& l) { backupLines.push_back(l); });
    s.restore(t.dir().file("V.FBK"), t.dir().file("V.FDB"), false,
              [&](const QString& l) { restoreLines.push_back(l); });

    ASSERT_FALSE(backupLines.empty());
    ASSERT_FALSE(restoreLines.empty());
    const auto mentions = [](const std::vector<QString>& lines, const QString& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
    };
    EXPECT_TRUE(mentions(backupLines, "K")) << "the table being written is named";
    EXPECT_TRUE(mentions(restoreLines, "going home"));
    EXPECT_EQ(scalarOf(t.dir().file("V.FDB"), "SELECT COUNT(*) FROM K").toInt(), 2);
}

TEST_F(DbServices, FailedServicesThrowWithTheirFirebirdCodes) {
    const QString notADatabase = t.dir().file("METIN.FDB");
    writeBytes(notADatabase, QByteArray("bu bir veritabani degil\n").repeated(400));
    const QByteArray whole = readBytes(backupFile);
    ASSERT_GT(whole.size(), 50000);
    writeBytes(t.dir().file("YARIM.FBK"), whole.left(whole.size() / 2));
    writeBytes(t.dir().file("BOS.FBK"), QByteArray());

    struct Case {
        const char* name;
        std::function<void(db::Services&)> run;
        QString mustNotExist;   // a target a failed run must not leave behind
    };
    const std::vector<Case> cases = {
        {"backup of a file that is no database",
         [&](db::Services& s) { s.backup(notADatabase, t.dir().file("M.FBK")); }, {}},
        {"backup of a missing file",
         [&](db::Services& s) { s.backup(t.dir().file("YOK.FDB"), t.dir().file("Y.FBK")); }, {}},
        {"backup into a missing folder",
         [&](db::Services& s) { s.backup(t.path(), t.dir().file("yok/T.FBK")); }, {}},
        {"restore of a truncated backup",
         [&](db::Services& s) { s.restore(t.dir().file("YARIM.FBK"), t.dir().file("Y1.FDB"), false); },
         t.dir().file("Y1.FDB")},
        {"verbose restore of a truncated backup",
         [&](db::Services& s) { s.restore(t.dir().file("YARIM.FBK"), t.dir().file("Y2.FDB"), false, [](auto&) {}); },
         t.dir().file("Y2.FDB")},
        {"restore of an empty backup",
         [&](db::Services& s) { s.restore(t.dir().file("BOS.FBK"), t.dir().file("Y3.FDB"), false); },
         t.dir().file("Y3.FDB")},
        {"restore of a missing backup",
         [&](db::Services& s) { s.restore(t.dir().file("YOK.FBK"), t.dir().file("Y4.FDB"), false); },
         t.dir().file("Y4.FDB")},
        {"restore without replace onto an existing file",
         [&](db::Services& s) { s.restore(backupFile, notADatabase, false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Services s(localServices());
        try {
            c.run(s);
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            EXPECT_NE(e.gdsCode(), 0) << e.message().toStdString();
            EXPECT_FALSE(e.message().isEmpty());
        }
        if (!c.mustNotExist.isEmpty()) {
            EXPECT_FALSE(QFile::exists(c.mustNotExist));
        }
    }
    // The file that was no database is still what it was.
    EXPECT_EQ(readBytes(notADatabase), QByteArray("bu bir veritabani degil\n").repeated(400));
}

TEST_F(DbServices, ShutdownIsRefusedWhileAnotherAttachmentIsOpen) {
    db::Services s(localServices());
    try {
        s.shutdownDatabase(t.path());   // the fixture's own connection is open
        FAIL() << "shut down under an open attachment";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_shutfail)) << e.message().toStdString();
    }
    // The refusal changed nothing: the open attachment still works.
    t.exec("INSERT INTO K VALUES (3, 'SONRA', 1, NULL)");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM K").toInt(), 3);

    // Without it the shutdown holds until the database is brought online.
    t.db().disconnect();
    s.shutdownDatabase(t.path());
    db::Database other;
    other.setParams(t.params());
    try {
        other.connect();
        FAIL() << "attached to a database that was shut down";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_shutdown)) << e.message().toStdString();
    }
    s.bringOnline(t.path());
    EXPECT_EQ(scalarOf(t.path(), "SELECT COUNT(*) FROM K").toInt(), 3);
}

// The last line of a service's output, or its error, comes before the
// service has let go of its database: each call returns only once it has,
// so that the next action on the same manager is neither refused as busy,
// nor told the error of the one before, nor finds the database still in use
// (a shutdown that waits for no attachment).
TEST_F(DbServices, EveryActionHasLetGoOfItsDatabaseWhenItReturns) {
    t.db().disconnect();
    // A database of an earlier on-disk structure: its backup fails.
    const QString eski = t.dir().file("ESKI.FDB");
    {
        db::Services s(localServices());
        s.restore(backupFile, eski, false);
    }
    {
        QFile f(eski);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(18));   // the header's structure version
        const char ods11[] = {0x0B, char(0x80)};
        ASSERT_EQ(f.write(ods11, 2), 2);
    }
    db::Services s(localServices());
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        try {
            s.backup(eski, t.dir().file("ESKI.FBK"));
            ADD_FAILURE() << "the backup of an earlier structure succeeded";
        } catch (const db::DbError& e) {
            ASSERT_TRUE(e.hasCode(isc_wrong_ods)) << e.message().toStdString();
        }
        ASSERT_NO_THROW(s.backup(t.path(), t.dir().file("ARDISIK.FBK")));
        ASSERT_NO_THROW(s.shutdownDatabase(t.path()));
        ASSERT_NO_THROW(s.bringOnline(t.path()));
        ASSERT_NO_THROW(s.restore(t.dir().file("ARDISIK.FBK"), t.dir().file("ARDISIK.FDB"), true));
        ASSERT_NO_THROW(s.shutdownDatabase(t.dir().file("ARDISIK.FDB")));
        ASSERT_NO_THROW(s.bringOnline(t.dir().file("ARDISIK.FDB")));
    }
    EXPECT_EQ(scalarOf(t.path(), "SELECT COUNT(*) FROM L").toInt(), 3000);
}

TEST_F(DbServices, SingleShutdownLetsTheBackupThroughButNoOtherAttachment) {
    t.db().disconnect();
    db::Services s(localServices());
    s.shutdownDatabase(t.path(), db::ShutdownMode::Single);
    s.backup(t.path(), t.dir().file("TEK.FBK"));
    s.bringOnline(t.path());
    s.restore(t.dir().file("TEK.FBK"), t.dir().file("TEK.FDB"), false);
    // The copy of a database that was shut down comes back online.
    EXPECT_EQ(scalarOf(t.dir().file("TEK.FDB"), "SELECT COUNT(*) FROM K").toInt(), 2);
}

TEST_F(DbServices, RestoreInPlaceSwapsTheFileAndLeavesNothingBehind) {
    t.exec("INSERT INTO K VALUES (3, 'YEDEKTEN SONRA', 1, NULL)");
    t.db().disconnect();
    std::vector<QString> lines;
    db::Services s(localServices());
    s.restoreInPlace(backupFile, t.path(), [&](const QString& l) { lines.push_back(l); });

    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(scalarOf(t.path(), "SELECT COUNT(*) FROM K").toInt(), 2) << "the backup's rows, not the later one";
    EXPECT_EQ(filesIn(t.dir().path()), QStringList({"TEST.FBK", "TEST.FDB"}));
}

// A restore in place that fails at any point leaves the live database as it
// was: same rows, still open for work, and no stray file beside it.
TEST_F(DbServices, FailedRestoreInPlaceLeavesTheLiveDatabaseUntouched) {
    const QByteArray whole = readBytes(backupFile);
    struct Case {
        const char* name;
        QByteArray backup;   // empty name: no backup file at all
        bool keepAttachment;
    };
    const std::vector<Case> cases = {
        {"truncated to a half", whole.left(whole.size() / 2), false},
        {"truncated to its header", whole.left(512), false},
        {"truncated by one block", whole.left(whole.size() - 1024), false},
        {"empty", QByteArray(), false},
        {"not a backup", QByteArray("rastgele metin\n").repeated(300), false},
        {"sound backup, but the database is in use", whole, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = t.dir().file(QStringLiteral("BOZUK%1.FBK").arg(++n));
        writeBytes(bad, c.backup);
        if (!c.keepAttachment)
            t.db().disconnect();
        const QByteArray liveBefore = readBytes(t.path());
        const QStringList filesBefore = filesIn(t.dir().path());

        db::Services s(localServices());
        EXPECT_THROW(s.restoreInPlace(bad, t.path()), db::DbError);

        if (!c.keepAttachment) {
            EXPECT_EQ(readBytes(t.path()), liveBefore) << "the live file was changed";
        }
        EXPECT_EQ(filesIn(t.dir().path()), filesBefore);
        if (!t.db().connected())
            t.db().connect();
        t.exec(QStringLiteral("INSERT INTO K VALUES (%1, 'CALISIYOR', 0, NULL)").arg(100 + n));
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM K").toInt(), 2 + n);
    }
}

TEST_F(DbServices, RestoreInPlaceReplacesFilesThisEngineCannotOpen) {
    t.db().disconnect();
    const QByteArray sound = readBytes(t.path());
    // A header of the earlier on-disk structure (11) and a file that is no
    // database at all: nobody can be attached to either, so both are replaced.
    QByteArray ods11 = sound;
    ASSERT_EQ(quint8(ods11[19]) & 0x80, 0x80);   // the version word at offset 18 carries the Firebird flag
    ods11[18] = char(11);
    struct Case {
        const char* name;
        QByteArray live;
        long expectedAttachError;
    };
    const std::vector<Case> cases = {
        {"on-disk structure 11", ods11, isc_wrong_ods},
        {"not a database", QByteArray("eski bozuk dosya\n").repeated(1000), isc_bad_db_format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(t.path(), c.live);
        try {
            scalarOf(t.path(), "SELECT 1 FROM RDB$DATABASE");
            ADD_FAILURE() << "the engine opened it";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.hasCode(c.expectedAttachError)) << e.message().toStdString();
        }
        db::Services s(localServices());
        s.restoreInPlace(backupFile, t.path());
        EXPECT_EQ(scalarOf(t.path(), "SELECT COUNT(*) FROM K").toInt(), 2);
        EXPECT_EQ(filesIn(t.dir().path()), QStringList({"TEST.FBK", "TEST.FDB"}));
    }
}

TEST_F(DbServices, OnDiskStructureAndServerVersion) {
    EXPECT_EQ(t.db().odsVersion(), std::make_pair(12, 0));
    db::Services s(localServices());
    EXPECT_TRUE(s.serverVersion().contains("3.")) << s.serverVersion().toStdString();
    db::Database closed;
    EXPECT_THROW(closed.odsVersion(), db::DbError);
}

} // namespace
