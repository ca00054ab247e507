// Backups and restores of real embedded databases through the services
// manager, with the windows driven as a user drives them.
#include "data/Genel.h"
#include "data/MVIBYedek.h"
#include "platform/db/Database.h"
#include "platform/db/Services.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace testsupport;
using ui::ScriptedResponder;
using A = ui::Messages::Answer;

namespace {

// A database with one table of numbered names.
void veritabaniYap(const QString& yol, const QStringList& adlar) {
    // Creates the database file first and only then attaches a separate connection to build the
    // table, because the table and rows need an open attachment.
    db::Database::create(embeddedParams(yol));
    db::Database vt;
    vt.setParams(embeddedParams(yol));
    vt.connect();
    sqlCalistir(vt, QStringLiteral("CREATE TABLE KAYIT (NUMARA INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(30))"));
    // Rows are numbered from 1 in list order, so kAnaSatirlar gives "1:Şükrü Öztürk" and "2:İlkay
    // Çağlar" when read back through satirlar.
    for (int i = 0; i < adlar.size(); ++i)
        sqlCalistir(vt, QStringLiteral("INSERT INTO KAYIT (NUMARA, AD) VALUES (:NUMARA, :AD)"),
                    {{"NUMARA", i + 1}, {"AD", adlar[i]}});
    // Detaches before returning, so no attachment from setup is still open when a window later
    // backs up or restores the file.
    vt.disconnect();
}

// Reads the whole table as "NUMARA:AD" strings ordered by number, so a database can be compared
// with one list. Each call opens and closes its own connection and leaves nothing attached.
QStringList satirlar(const QString& yol) {
    db::Database vt;
    vt.setParams(embeddedParams(yol));
    vt.connect();
    QStringList s;
    for (const auto& r : sqlSatirlar(vt, QStringLiteral("SELECT NUMARA, AD FROM KAYIT ORDER BY NUMARA")))
        s << r.at("NUMARA").toString() + ':' + r.at("AD").toString();
    vt.disconnect();
    return s;
}

// Runs one statement on a short-lived connection. Tests use it to change a database after a
// backup, so a restore can be seen to undo or keep the change.
void calistir(const QString& yol, const QString& sql) {
    db::Database vt;
    vt.setParams(embeddedParams(yol));
    vt.connect();
    sqlCalistir(vt, sql);
    vt.disconnect();
}

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected non-empty content instead of stopping the test.
QByteArray oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList adlar(const QString& klasor) {
    // Lists both files and folders, without "." and "..", sorted by name, which is why expected
    // lists are written in alphabetical order.
    return QDir(klasor).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The names hold Turkish letters outside ASCII, so restored rows and the Cp1254 information file
// both show whether the text came through unchanged.
const QStringList kAnaSatirlar = {QStringLiteral("Şükrü Öztürk"), QStringLiteral("İlkay Çağlar")};
const QStringList kPlakaSatirlar = {QStringLiteral("34 ABC 123")};

// Each test starts from a fresh temporary tree: Data holds two one-table databases with the FDB
// extension, Yedek is the backup target, and y is set up for embedded access with the fixed
// credentials.
class MVIBYedekTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test before any database is created if the Data folder cannot
        // be made.
        ASSERT_TRUE(QDir().mkpath(data()));
        veritabaniYap(ana(), kAnaSatirlar);
        veritabaniYap(plaka(), kPlakaSatirlar);
        y.KaynakDizin = data();
        y.HedefDizin = ev.file("Yedek");
        // Information files are written here as well as into the dated folder. Several tests read
        // the copy here, and the restore list is built from it.
        y.YedekBilgiDizini = data() + "/BACKUPINF";
        // Matches the extension of both test databases so a full backup picks up the two of them;
        // the class default is "GDB", as another test checks.
        y.DBUzanti = "FDB";
        y.Params = {"user_name=SYSDBA", "password=masterkey"};
        // An empty server name is what VarsayilanSunucu gives for an embedded engine, so the
        // service works on the local files.
        y.Sunucu.clear();
        y.OtoKapanmaSuresi = 0;
    }

    QString data() const { return ev.file("Data"); }
    QString ana() const { return ev.file("Data/VANDREL.FDB"); }
    QString plaka() const { return ev.file("Data/PLAKA_2026_03.FDB"); }
    // The dated folder is named by the TarihCevir stamp; at the fixture's start time this is
    // "20260305_0907".
    QString yedekKlasoru(const QString& damga) const { return ev.file("Yedek/" + damga); }

    // A manual backup through the window, as of the fake clock.
    QString manuelYedek(bool uzerineYaz = false) {
        // A fresh window is built from the same y on each call, so repeated backups in one test
        // share settings but no window state.
        TMVIBYedekF f(y);
        f.CheckBoxUzerineYaz->setChecked(uzerineYaz);
        // The backup runs to its end inside the click; the status text is read only afterwards,
        // and both buttons must be enabled again by then.
        f.BitBtn1Click();
        EXPECT_TRUE(f.BitBtn2->isEnabled());
        EXPECT_TRUE(f.BitBtn3->isEnabled());
        // Returns the status label, such as "Yedekleme işlemi tamamlandı..." on success or "Hedef
        // Dizin Mevcut..." when the dated folder already exists.
        return f.Label4->text();
    }

    // ev is declared first, so the temporary tree exists before the fixture body runs and is
    // destroyed after the other members.
    TempDir ev;
    // Fixed at 09:07:30 on 5 March 2026, so the first backup's stamp is 20260305_0907 and its
    // information file records 09:07:30. Tests move it on with advance, in milliseconds.
    sys::ScopedFakeClock saat{QDateTime(QDate(2026, 3, 5), QTime(9, 7, 30))};
    // Records every message box shown. Answers queued with enqueue are handed out in order, so
    // count tells how many boxes appeared.
    ScriptedResponder kutular;
    TMVIBYedek y;
};

// The stamp is yyyyMMdd_hhmm with every field zero-padded, and seconds are dropped (09:07:59 gives
// 0907). Without padding, 15 January 01:11 and 5 November 11:01 would both become 2026115_111.
TEST(MVIBYedekDamga, ZeroPaddedSoThatNoTwoMomentsShareAFolder) {
    struct Case {
        QDateTime an;
        const char* damga;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(9, 7, 59)), "20260305_0907"},
        {QDateTime(QDate(2026, 1, 15), QTime(1, 11)), "20260115_0111"},
        {QDateTime(QDate(2026, 11, 5), QTime(11, 1)), "20261105_1101"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59)), "20261231_2359"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMVIBYedek::TarihCevir(c.an), c.damga);
}

// Only the first '=' splits a parameter line, so "password=a=b c" yields the password "a=b c" with
// its space kept.
TEST(MVIBYedekParametre, UserAndPasswordFromTheParameterLines) {
    TMVIBYedek y;
    EXPECT_EQ(y.DBUzanti, "GDB");
    EXPECT_EQ(y.YedeklemeTuru, ytTumDosyalar);
    EXPECT_EQ(y.About(), "1.04");
    y.Params = {"user_name=SYSDBA", "password=a=b c"};
    y.Sunucu = "localhost";
    const db::ServiceParams p = y.ServisParametreleri();
    EXPECT_EQ(p.user, "SYSDBA");
    EXPECT_EQ(p.password, "a=b c");
    EXPECT_EQ(p.host, "localhost");
}

TEST(MVIBYedekParametre, HostFollowsTheStationsEngine) {
    // The variable is saved and written back after the loop, so the cases below do not carry over
    // into other tests.
    const QByteArray once = qgetenv("VANDREL_ENGINE");
    struct Case {
        const char* motor;
        const char* sunucu;
    } cases[] = {{"", ""}, {"embedded", ""}, {"server", "localhost"}, {"SERVER", "localhost"}};
    for (const Case& c : cases) {
        qputenv("VANDREL_ENGINE", c.motor);
        EXPECT_EQ(TMVIBYedek::VarsayilanSunucu(), c.sunucu) << c.motor;
    }
    qputenv("VANDREL_ENGINE", once);
}

// Only the service's closing line is replaced by the Turkish text; any other progress line passes
// through as it is.
TEST(MVIBYedekDurum, OnlyTheClosingLineOfTheServiceIsReplaced) {
    EXPECT_EQ(DurumSatiri("gbak:finishing, closing, and going home"), QStringLiteral("Yedek dosyası kapatılıyor..."));
    EXPECT_EQ(DurumSatiri("gbak:restoring table KAYIT"), "gbak:restoring table KAYIT");
}

// Each FDB yields one IBK named after its base name, plus BACKUP_<stamp>.IBD. That information
// file has five CRLF-ended lines: kind, dd.MM.yyyy date, hh:mm:ss time, source and target. It is
// encoded in Cp1254, with identical bytes in both places.
TEST_F(MVIBYedekTest, ManualBackupWritesOneIbkPerDatabaseAndTheInformationFiles) {
    EXPECT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    const QString klasor = yedekKlasoru("20260305_0907");
    EXPECT_EQ(adlar(klasor), (QStringList{"BACKUP_20260305_0907.IBD", "PLAKA_2026_03.IBK", "VANDREL.IBK"}));
    const QByteArray bilgi = text::toCp1254(QStringLiteral("Manuel Yedekleme\r\n05.03.2026\r\n09:07:30\r\n") + data() +
                                            QStringLiteral("\r\n") + klasor + QStringLiteral("\r\n"));
    EXPECT_EQ(oku(klasor + "/BACKUP_20260305_0907.IBD"), bilgi);
    EXPECT_EQ(oku(data() + "/BACKUPINF/BACKUP_20260305_0907.IBD"), bilgi);
    EXPECT_EQ(kutular.count(), 0);
}

TEST_F(MVIBYedekTest, ASecondManualBackupInTheSameMinuteStopsUnlessOverwriteIsTicked) {
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    // After 20 s the clock reads 09:07:50, the same minute and the same stamp, so the folder
    // exists and the backup stops. The overwrite tick lets it replace the folder. A further 60 s
    // gives 09:08:50 and a new folder, 0908.
    saat->advance(20000);
    EXPECT_EQ(manuelYedek(), QStringLiteral("Hedef Dizin Mevcut..."));
    EXPECT_EQ(manuelYedek(true), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    saat->advance(60000);
    EXPECT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    EXPECT_EQ(adlar(ev.file("Yedek")), (QStringList{"20260305_0907", "20260305_0908"}));
}

// With no matching database files nothing is backed up, and the information folder is not even
// created.
TEST_F(MVIBYedekTest, ManualBackupWithoutDatabaseFilesSaysSo) {
    y.KaynakDizin = ev.file("Bos");
    QDir().mkpath(y.KaynakDizin);
    EXPECT_EQ(manuelYedek(), QStringLiteral("Yedeklenecek dosya bulunamadı..."));
    EXPECT_FALSE(QFileInfo::exists(data() + "/BACKUPINF"));
}

// A backup holds the whole database: its folder, its files and the
// information files are the program user's alone.
TEST_F(MVIBYedekTest, BackupsAndTheirFoldersAreReadableByTheOwnerOnly) {
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    const QString klasor = yedekKlasoru("20260305_0907");
    // Group and other bits of every kind. Masking with them must leave nothing, whatever the
    // owner's own bits are.
    const auto digerleri = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(klasor) & digerleri, QFileDevice::Permissions());
    EXPECT_EQ(QFile::permissions(data() + "/BACKUPINF") & digerleri, QFileDevice::Permissions());
    const QStringList dosyalar = {klasor + "/VANDREL.IBK", klasor + "/PLAKA_2026_03.IBK",
                                  klasor + "/BACKUP_20260305_0907.IBD", data() + "/BACKUPINF/BACKUP_20260305_0907.IBD"};
    for (const QString& d : dosyalar) {
        ASSERT_TRUE(QFileInfo::exists(d)) << d.toStdString();
        EXPECT_EQ(QFile::permissions(d) & digerleri, QFileDevice::Permissions()) << d.toStdString();
    }
}

// A backup that fails leaves no dated folder behind: the next backup in
// the same minute is not refused as "Hedef Dizin Mevcut...".
TEST_F(MVIBYedekTest, AFailedBackupLeavesNoFolderToBlockTheNext) {
    // A file of 4096 'x' bytes carries the FDB extension, so the backup picks it up and the
    // service fails on it, which the click reports by throwing.
    QFile bozuk(data() + "/BOZUK.FDB");
    ASSERT_TRUE(bozuk.open(QIODevice::WriteOnly));
    bozuk.write(QByteArray(4096, 'x'));
    bozuk.close();
    {
        TMVIBYedekF f(y);
        EXPECT_ANY_THROW(f.BitBtn1Click());
    }
    EXPECT_FALSE(QFileInfo::exists(yedekKlasoru("20260305_0907")));
    ASSERT_TRUE(QFile::remove(data() + "/BOZUK.FDB"));
    // The backup runs in the same minute as the failed one, so it succeeds only if the failed
    // attempt removed its dated folder.
    EXPECT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    EXPECT_TRUE(QFileInfo::exists(yedekKlasoru("20260305_0907") + "/VANDREL.IBK"));
}

TEST_F(MVIBYedekTest, RestoreListSkipsBackupsWhoseFolderIsGone) {
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    // The second backup, a minute later, lands in 0908. Deleting the 0907 folder leaves an
    // information file whose target no longer exists.
    saat->advance(60000);
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    ASSERT_TRUE(QDir(yedekKlasoru("20260305_0907")).removeRecursively());

    TMVIBRestoreF f(y, {});
    f.FormShow();
    // Only the 0908 entry is listed, with its recorded time 09:08:30, and no message box reports
    // the skipped one.
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 1);
    const QTreeWidgetItem* s = f.ListView1->topLevelItem(0);
    EXPECT_EQ(s->text(0), "Manuel Yedekleme");
    EXPECT_EQ(s->text(1), "05.03.2026");
    EXPECT_EQ(s->text(2), "09:08:30");
    EXPECT_EQ(s->text(3), data());
    EXPECT_EQ(s->text(4), yedekKlasoru("20260305_0908"));
    EXPECT_EQ(kutular.count(), 0);
    // The columns show their whole texts, the dated folder names included,
    // in a window that fits a 1366 x 768 screen.
    const QFontMetrics fm(f.ListView1->font());
    // Each of the five columns must be at least as wide as its cell text measured in the view's
    // own font.
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(f.ListView1->columnWidth(i), fm.horizontalAdvance(s->text(i))) << i;
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
}

TEST_F(MVIBYedekTest, RestoreNeedsABackupAndASelectedRow) {
    TMVIBRestoreF f(y, {});
    f.FormShow();
    // With no information files yet, the click shows the "Bilgi" box rather than trying a restore.
    f.BitBtn1Click();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Geri Yüklenecek Yedekleme bulunamadı..."));
    EXPECT_EQ(kutular.last().caption, "Bilgi");

    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    // FormShow is called again so the list is reloaded and includes the backup made after the
    // window was built.
    f.FormShow();
    f.BitBtn1Click();
    ASSERT_EQ(kutular.count(), 2);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Geri Yükleme için yedeklemelerden birini seçmelisiniz..."));

    // The second page rejects a path whose information file does not exist, and the live database
    // keeps its rows.
    f.FileEditHedef->setText(ev.file("yok.IBD"));
    f.BitBtn4Click();
    ASSERT_EQ(kutular.count(), 3);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Geri Yükleme için Hedef bilgi dosyası bulunamadı..."));
    EXPECT_EQ(satirlar(ana()), (QStringList{QStringLiteral("1:Şükrü Öztürk"), QStringLiteral("2:İlkay Çağlar")}));
}

TEST_F(MVIBYedekTest, RestoreBringsEveryDatabaseBackUnderItsOwnName) {
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    // The live database is changed after the backup and the PLAKA file is deleted, so the restore
    // must both undo the changes and recreate a missing file.
    calistir(ana(), "DELETE FROM KAYIT WHERE NUMARA = 1");
    calistir(ana(), "INSERT INTO KAYIT (NUMARA, AD) VALUES (9, 'sonradan')");
    ASSERT_TRUE(QFile::remove(plaka()));

    db::Database acik;   // the program's own connection, closed by the window
    acik.setParams(embeddedParams(ana()));
    acik.connect();
    // The window is given this connection and must detach it before replacing the file, as the
    // check on connected shows below.
    TMVIBRestoreF f(y, {&acik});
    f.FormShow();
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 1);
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(0));
    kutular.enqueue(A::Yes);
    f.BitBtn1Click();
    // Asked once, No by default.
    ASSERT_EQ(kutular.count(), 1) << kutular.last().text.toStdString();
    EXPECT_EQ(kutular.last().text, QStringLiteral("Seçilen yedekleme geri yüklenecek, mevcut veritabanı dosyalarının "
                                                  "yerini alacak. Devam etmek istiyor musunuz?"));
    EXPECT_EQ(kutular.last().defaultAnswer, A::No);
    EXPECT_EQ(f.Label4->text(), QStringLiteral("Geri Yükleme işlemi tamamlandı..."));
    EXPECT_FALSE(acik.connected());
    EXPECT_TRUE(f.BitBtn2->isEnabled());
    EXPECT_EQ(satirlar(ana()), (QStringList{QStringLiteral("1:Şükrü Öztürk"), QStringLiteral("2:İlkay Çağlar")}));
    EXPECT_EQ(satirlar(plaka()), QStringList{"1:34 ABC 123"});
    // Only the two databases and the information folder remain, so the restore leaves no working
    // files beside them.
    EXPECT_EQ(adlar(data()), (QStringList{"BACKUPINF", "PLAKA_2026_03.FDB", "VANDREL.FDB"}));
}

TEST_F(MVIBYedekTest, RestoreFromAnInformationFileOnTheSecondPage) {
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    calistir(ana(), "DELETE FROM KAYIT");
    const QString bilgi = yedekKlasoru("20260305_0907") + "/BACKUP_20260305_0907.IBD";
    TMVIBRestoreF f(y, {});
    f.FileEditHedef->setText(bilgi);
    // Leaving the edit loads the named information file into the labels: index 0 holds the kind
    // and index 3 the source folder.
    f.FileEditHedefExit();
    EXPECT_EQ(f.LabelBilgi[0]->text(), "Manuel Yedekleme");
    EXPECT_EQ(f.LabelBilgi[3]->text(), data());
    kutular.enqueue(A::Yes);
    f.BitBtn4Click();
    EXPECT_EQ(kutular.count(), 1) << kutular.last().text.toStdString();
    // The two rows deleted after the backup are back.
    EXPECT_EQ(satirlar(ana()).size(), 2);
    f.FileEditHedef->setText(ev.file("yok.IBD"));
    f.FileEditHedefExit();
    // A path that does not exist clears the labels.
    EXPECT_EQ(f.LabelBilgi[0]->text(), "");
}

TEST_F(MVIBYedekTest, ATruncatedBackupFailsWithTheMessageAndTheLiveDatabaseStaysAsItWas) {
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    const QString ibk = yedekKlasoru("20260305_0907") + "/VANDREL.IBK";
    QFile kes(ibk);
    // Cutting the backup to half its size makes the restore service fail on it.
    ASSERT_TRUE(kes.resize(kes.size() / 2));
    calistir(ana(), "INSERT INTO KAYIT (NUMARA, AD) VALUES (9, 'sonradan')");

    TMVIBRestoreF f(y, {});
    f.FormShow();
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(0));
    kutular.enqueue(A::Yes);
    f.BitBtn1Click();
    // Two boxes: the confirmation and then the "Dikkat" warning, whose text starts with the fixed
    // line and a CRLF.
    ASSERT_EQ(kutular.count(), 2);
    EXPECT_TRUE(kutular.last().text.startsWith(QStringLiteral("Geri Yüklemede bir sorun ile karşılaşıldı...\r\n")))
        << kutular.last().text.toStdString();
    EXPECT_EQ(kutular.last().caption, "Dikkat");
    EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Warning);
    EXPECT_TRUE(f.BitBtn2->isEnabled());
    // Row 9, added after the backup, is still there, so the failed restore did not replace the
    // live file.
    EXPECT_EQ(satirlar(ana()), (QStringList{QStringLiteral("1:Şükrü Öztürk"), QStringLiteral("2:İlkay Çağlar"),
                                            "9:sonradan"}));
    EXPECT_EQ(adlar(data()), (QStringList{"BACKUPINF", "PLAKA_2026_03.FDB", "VANDREL.FDB"}));
}

// A folder of two databases whose second backup is damaged: neither
// database is touched, and nothing is left beside them.
TEST_F(MVIBYedekTest, AFolderIsRestoredWholeOrNotAtAll) {
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    calistir(ana(), "INSERT INTO KAYIT (NUMARA, AD) VALUES (9, 'sonradan')");
    calistir(plaka(), "INSERT INTO KAYIT (NUMARA, AD) VALUES (8, 'sonra')");
    // Sorted, VANDREL.IBK comes after PLAKA_2026_03.IBK: the later file is
    // the damaged one.
    QFile kes(yedekKlasoru("20260305_0907") + "/VANDREL.IBK");
    ASSERT_TRUE(kes.resize(kes.size() / 2));
    // Byte copies taken before the restore show that even PLAKA, whose own backup is sound, is
    // left exactly as it was.
    const QByteArray anaOnce = oku(ana()), plakaOnce = oku(plaka());

    TMVIBRestoreF f(y, {});
    f.FormShow();
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(0));
    kutular.enqueue(A::Yes);
    f.BitBtn1Click();
    ASSERT_EQ(kutular.count(), 2);
    EXPECT_TRUE(kutular.last().text.startsWith(QStringLiteral("Geri Yüklemede bir sorun ile karşılaşıldı...")));
    EXPECT_EQ(oku(plaka()), plakaOnce);
    EXPECT_EQ(oku(ana()), anaOnce);
    EXPECT_EQ(satirlar(plaka()), (QStringList{"1:34 ABC 123", "8:sonra"}));
    EXPECT_EQ(satirlar(ana()).size(), 3);
    EXPECT_EQ(adlar(data()), (QStringList{"BACKUPINF", "PLAKA_2026_03.FDB", "VANDREL.FDB"}));

    // "No" to the question replaces nothing either.
    TMVIBRestoreF g(y, {});
    g.FormShow();
    g.ListView1->setCurrentItem(g.ListView1->topLevelItem(0));
    kutular.enqueue(A::No);
    g.BitBtn1Click();
    EXPECT_EQ(kutular.count(), 3);
    // The row added to PLAKA after the backup is still present.
    EXPECT_EQ(satirlar(plaka()).size(), 2);
}

TEST_F(MVIBYedekTest, RestoreIsRefusedWhileAnotherAttachmentIsOpen) {
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    calistir(ana(), "INSERT INTO KAYIT (NUMARA, AD) VALUES (9, 'sonradan')");
    // This attachment is not given to the window, so the window cannot close it and must refuse
    // the restore.
    db::Database baska;   // another user's attachment, not given to the window
    baska.setParams(embeddedParams(ana()));
    baska.connect();

    TMVIBRestoreF f(y, {});
    f.FormShow();
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(0));
    kutular.enqueue(A::Yes);
    f.BitBtn1Click();
    ASSERT_EQ(kutular.count(), 2);
    EXPECT_TRUE(kutular.last().text.contains(QStringLiteral("başka bir bağlantı tarafından kullanılıyor")))
        << kutular.last().text.toStdString();
    // The other connection still sees three rows, the two originals plus row 9, so nothing was
    // replaced under it.
    EXPECT_EQ(sqlSatirlar(baska, "SELECT COUNT(*) AS N FROM KAYIT").at(0).at("N").toInt(), 3);
    baska.disconnect();
    EXPECT_EQ(satirlar(ana()).size(), 3);
}

TEST_F(MVIBYedekTest, ResettingDeletesTheInformationFilesOnlyAfterYes) {
    ASSERT_EQ(manuelYedek(), QStringLiteral("Yedekleme işlemi tamamlandı..."));
    TMVIBRestoreF f(y, {});
    f.FormShow();
    kutular.enqueue(A::No);
    // Answering No keeps the single information file and the list row.
    f.MvBitBtn1Click();
    EXPECT_EQ(kutular.last().text, QStringLiteral("Tüm Yedekleme bilgilerini silmek istediğinizden eminmisiniz?"));
    EXPECT_EQ(kutular.last().caption, "Soru");
    EXPECT_EQ(kutular.last().defaultAnswer, A::No);
    EXPECT_EQ(adlar(data() + "/BACKUPINF").size(), 1);
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 1);
    kutular.enqueue(A::Yes);
    // Yes empties both the information folder and the list. The dated backup folder keeps its
    // three files, so only the records are removed.
    f.MvBitBtn1Click();
    EXPECT_TRUE(adlar(data() + "/BACKUPINF").isEmpty());
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(adlar(yedekKlasoru("20260305_0907")).size(), 3);
}

// Selected-files mode backs up just the listed database, so PLAKA is left out. The automatic kind
// is written as the first line of the information file.
TEST_F(MVIBYedekTest, AutomaticBackupOfSelectedFiles) {
    y.YedeklemeTuru = ytSecilenDosyalar;
    y.DosyaListesi = {ana()};
    EXPECT_TRUE(y.OtoYedek());
    EXPECT_TRUE(y.SonHata.isEmpty());
    const QString klasor = yedekKlasoru("20260305_0907");
    EXPECT_EQ(adlar(klasor), (QStringList{"BACKUP_20260305_0907.IBD", "VANDREL.IBK"}));
    EXPECT_TRUE(oku(data() + "/BACKUPINF/BACKUP_20260305_0907.IBD").startsWith("Otomatik Yedekleme\r\n"));
}

TEST_F(MVIBYedekTest, AFailedAutomaticBackupSaysWhy) {
    // A plain file named "dosya" means "dosya/Yedek" cannot be created as a folder.
    QFile engel(ev.file("dosya"));
    ASSERT_TRUE(engel.open(QIODevice::WriteOnly));
    engel.close();
    struct Case {
        QString hedef;
        QStringList dosyalar;
    } cases[] = {
        {ev.file("dosya/Yedek"), {ana()}},                  // the target cannot be made
        {ev.file("Yedek"), {ev.file("Data/YOK.FDB")}},      // the service fails
    };
    // Each failure returns false and leaves its reason in SonHata. No message box appears, and no
    // information folder is created.
    for (const Case& c : cases) {
        y.HedefDizin = c.hedef;
        y.YedeklemeTuru = ytSecilenDosyalar;
        y.DosyaListesi = c.dosyalar;
        EXPECT_FALSE(y.OtoYedek()) << c.hedef.toStdString();
        EXPECT_FALSE(y.SonHata.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(data() + "/BACKUPINF"));
    EXPECT_EQ(kutular.count(), 0);
}

} // namespace
