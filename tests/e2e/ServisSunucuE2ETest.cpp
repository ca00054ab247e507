// Backup, shutdown and restore in place through the services manager of a
// real Firebird server on 127.0.0.1 (started for the tests by
// scripts/firebird-sunucu.sh), with another workstation's attachment open
// through the same server.
#include "data/BosVeritabani.h"
#include "platform/db/DbError.h"
#include "platform/db/Services.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QTcpSocket>

using namespace testsupport;

namespace {

const QString kSunucu = QStringLiteral("127.0.0.1");

class ServisSunucu : public ::testing::Test {
protected:
    void SetUp() override {
        {
            QTcpSocket s;
            s.connectToHost(kSunucu, 3050);
            ASSERT_TRUE(s.waitForConnected(5000))
                << "No Firebird server listens on 127.0.0.1:3050. Start it with: sudo scripts/firebird-sunucu.sh";
        }
        // The server runs as the user firebird: it must reach the folder and
        // make files in it.
        for (QDir d(dir.path()); !d.isRoot(); d.cdUp()) {
            if (d.path() == dir.path())
                ASSERT_TRUE(QFile::setPermissions(d.path(), QFile::permissions(d.path()) | QFile::ReadOther |
                                                                QFile::WriteOther | QFile::ExeOther));
            else
                ASSERT_TRUE(QFile::permissions(d.path()) & QFile::ExeOther)
                    << d.path().toStdString() << " is closed to the Firebird server; set TMPDIR to another folder";
        }
        BosVeritabaniOlustur(uzak(yol));
        db::Database vt;
        vt.setParams(uzak(yol));
        vt.connect();
        sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 1.0}, {"PLAKA", "34 YDK 1"}});
        vt.disconnect();
        servis.backup(yol, yedek);
        vt.connect();
        sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 2.0}, {"PLAKA", "34 SONRA 2"}});
        vt.disconnect();
    }

    static db::ConnectParams uzak(const QString& dosya) {
        db::ConnectParams p = embeddedParams(dosya);
        p.database = kSunucu + ':' + dosya;
        return p;
    }

    int hareketSayisi() {
        db::Database vt;
        vt.setParams(uzak(yol));
        vt.connect();
        const int n = int(sqlSatirlar(vt, "SELECT BLHRKKODU FROM HAREKET").size());
        vt.disconnect();
        return n;
    }

    TempDir dir;
    const QString yol = dir.file("VANDREL.FDB");
    const QString yedek = dir.file("VANDREL.IBK");
    db::Services servis{{kSunucu, "SYSDBA", "masterkey"}};
};

TEST_F(ServisSunucu, ShutdownAndRestoreInPlaceAreRefusedWhileAnotherWorkstationIsAttached) {
    EXPECT_TRUE(servis.serverVersion().contains("3.")) << servis.serverVersion().toStdString();

    db::Database istasyon;   // another workstation, through the server
    istasyon.setParams(uzak(yol));
    istasyon.connect();

    try {
        servis.shutdownDatabase(yol);
        ADD_FAILURE() << "shut down under another workstation";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_shutfail)) << e.message().toStdString();
    }
    try {
        servis.restoreInPlace(yedek, yol);
        ADD_FAILURE() << "restored under another workstation";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_shutfail)) << e.message().toStdString();
    }
    // Nothing changed: the workstation still works on the same rows, and no
    // file was left beside the database.
    EXPECT_EQ(sqlSatirlar(istasyon, "SELECT BLHRKKODU FROM HAREKET").size(), 2u);
    sqlSatirEkle(istasyon, "HAREKET", {{"BLHRKKODU", 3.0}, {"PLAKA", "34 HALA 3"}});
    istasyon.disconnect();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"VANDREL.FDB", "VANDREL.IBK"}));

    // With the workstation gone the backup takes the database's place.
    servis.restoreInPlace(yedek, yol);
    EXPECT_EQ(hareketSayisi(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"VANDREL.FDB", "VANDREL.IBK"}));
}

} // namespace
