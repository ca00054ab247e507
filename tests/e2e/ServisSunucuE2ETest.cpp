// Backup, shutdown and restore in place through the services manager of a
// real Firebird server on 127.0.0.1 (started for the tests by
// scripts/firebird-sunucu.sh), with another workstation's attachment open
// through the same server.
#include "data/BosVeritabani.h"
#include "data/MVIBYedek.h"
#include "platform/ui/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/db/Services.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <QDir>
#include <QLabel>
#include <QTreeWidget>

#include <grp.h>
#include <sys/stat.h>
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

// A server workstation set up as the README says (the program folder the
// operator's, Data/ 2770 for the group firebird), its backups made and
// restored through the server: the server's user writes the backup files
// into folders that nobody else can read, and a restore of the folder
// brings both databases back.
TEST(ServisSunucuYedek, BackupAndRestoreThroughTheServerOnAFolderSetUpAsTheReadmeSays) {
    {
        QTcpSocket s;
        s.connectToHost(kSunucu, 3050);
        ASSERT_TRUE(s.waitForConnected(5000)) << "No Firebird server listens on 127.0.0.1:3050";
    }
    const struct group* fb = ::getgrnam("firebird");
    ASSERT_NE(fb, nullptr) << "no group firebird: the Firebird server is not installed";
    TempDir ev;
    const QString data = ev.file("Data");
    ASSERT_TRUE(QDir().mkpath(data));
    const QByteArray evAdi = QFile::encodeName(ev.path()), dataAdi = QFile::encodeName(data);
    ASSERT_EQ(::chmod(evAdi.constData(), 0755), 0);
    ASSERT_EQ(::chown(dataAdi.constData(), static_cast<uid_t>(-1), fb->gr_gid), 0);
    ASSERT_EQ(::chmod(dataAdi.constData(), 02770), 0);

    auto uzakVt = [](const QString& dosya) {
        db::ConnectParams p = embeddedParams(dosya);
        p.database = kSunucu + ':' + dosya;
        return p;
    };
    const QString ana = data + "/VANDREL.FDB", plaka = data + "/PLAKA_2026_03.FDB";
    for (const QString& d : {ana, plaka}) {
        BosVeritabaniOlustur(uzakVt(d));
        db::Database vt;
        vt.setParams(uzakVt(d));
        vt.connect();
        sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 1.0}, {"PLAKA", "34 YDK 1"}});
        vt.disconnect();
    }

    ui::ScriptedResponder kutular;
    TMVIBYedek y;
    y.KaynakDizin = data;
    y.HedefDizin = ev.file("Yedek");
    y.YedekBilgiDizini = data + "/BACKUPINF";
    y.DBUzanti = "FDB";
    y.Params = {"user_name=SYSDBA", "password=masterkey"};
    y.Sunucu = kSunucu;
    {
        TMVIBYedekF f(y);
        f.BitBtn1Click();
        EXPECT_EQ(f.Label4->text(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    }
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
    const QStringList damgalar = QDir(y.HedefDizin).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(damgalar.size(), 1);
    const QString klasor = y.HedefDizin + '/' + damgalar[0];
    EXPECT_EQ(QDir(klasor).entryList({"*.IBK"}, QDir::Files, QDir::Name),
              (QStringList{"PLAKA_2026_03.IBK", "VANDREL.IBK"}));
    for (const QString& k : {y.HedefDizin, klasor}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(k).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 02770u) << k.toStdString();
        EXPECT_EQ(st.st_gid, fb->gr_gid) << k.toStdString();
    }
    // Every file of the backup: the ones this program wrote are its user's
    // alone. The ones the server wrote get the server's own mode, which
    // only their owner may change: they belong to the group firebird, no
    // one else may write them, and no one else reaches them, as their
    // folders above are closed to others.
    for (const QString& d : QDir(klasor).entryList(QDir::Files)) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(klasor + '/' + d).constData(), &st), 0);
        if (st.st_uid == ::geteuid()) {
            EXPECT_EQ(st.st_mode & 0077, 0u) << d.toStdString();
        } else {
            EXPECT_EQ(st.st_gid, fb->gr_gid) << d.toStdString();
            EXPECT_EQ(st.st_mode & 0022, 0u) << d.toStdString();
        }
    }

    // Later rows go, the backup's rows come back, in both databases.
    for (const QString& d : {ana, plaka}) {
        db::Database vt;
        vt.setParams(uzakVt(d));
        vt.connect();
        sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 2.0}, {"PLAKA", "34 SONRA 2"}});
        vt.disconnect();
    }
    {
        TMVIBRestoreF f(y, {});
        f.FormShow();
        ASSERT_EQ(f.ListView1->topLevelItemCount(), 1);
        f.ListView1->setCurrentItem(f.ListView1->topLevelItem(0));
        kutular.enqueue(ui::Messages::Answer::Yes);
        f.BitBtn1Click();
        EXPECT_EQ(f.Label4->text(), QStringLiteral("Geri Yükleme işlemi tamamlandı..."))
            << kutular.last().text.toStdString();
    }
    for (const QString& d : {ana, plaka}) {
        db::Database vt;
        vt.setParams(uzakVt(d));
        vt.connect();
        EXPECT_EQ(sqlSatirlar(vt, "SELECT BLHRKKODU FROM HAREKET").size(), 1u) << d.toStdString();
        vt.disconnect();
    }
}

} // namespace
