// The main window's backups: when the automatic backup is due, what it
// takes and what the marker file holds afterwards; the restore cycle around
// the restore window; databases of the earlier on-disk structure.
#include "tests/mainwindow/AnaFFixture.h"
#include "mainwindow/AnaFormHataU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MVIBYedek.h"
#include "platform/db/DbError.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QTimer>

#include <ibase.h>

namespace {

// Reads a whole file; a missing or unreadable file gives an empty array, so a case without a
// marker can compare the marker with its own empty bytes and so show that none was written.
QByteArray oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folder first, since the marker sits under Data/Ini; the assertion returns only
// from this helper, so a failed open is reported while the caller goes on.
void yaz(const QString& yol, const QByteArray& b) {
    QDir().mkpath(QFileInfo(yol).absolutePath());
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

class AnaFYedekTest : public AnaFFixture {
protected:
    void SetUp() override {
        AnaFFixture::SetUp();
        ProgramTarihi = baslangic().date();
        f->MVIBYedek1->OtoKapanmaSuresi = 0;
        // Four databases in Data: a due backup must take VANDREL, PLAKA_BOS and the May picture
        // database but not PLAKA_2024_04, so the April file shows that an earlier month is left
        // out.
        for (const char* ad : {"VANDREL.FDB", "PLAKA_2024_05.FDB", "PLAKA_2024_04.FDB", "PLAKA_BOS.FDB"})
            db::Database::create(testsupport::embeddedParams(veri(ad)));
    }
    QString veri(const QString& ad) const { return home.filePath("Data/" + ad); }
    QString isaret() const { return home.filePath("Data/Ini/Yedek.VKD"); }
    // Backup folder names sorted by name; the backup names each folder by date and minute, as
    // 20240517_1015.
    QStringList yedekler() const {
        return QDir(home.filePath("Yedek")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(AnaFYedekTest, BackupSettingsPointAtTheProgramsFolders) {
    EXPECT_EQ(f->FsAyar.ReadValue("YEDEKDIZIN"), QDir(home.path()).absolutePath() + "/Yedek/");
    f->MvKPassword1.DatabaseSifresi = "gizli";
    // The password is set before YedekAyarla, which builds the backup's connection parameters from
    // it, with SYSDBA as the user name.
    f->YedekAyarla();
    const TMVIBYedek& y = *f->MVIBYedek1;
    EXPECT_EQ(y.DBUzanti, "FDB");
    EXPECT_EQ(y.KaynakDizin, QDir(home.path()).absolutePath() + "/Data");
    EXPECT_EQ(y.HedefDizin, QDir(home.path()).absolutePath() + "/Yedek/");
    EXPECT_EQ(y.YedekBilgiDizini, QDir(home.path()).absolutePath() + "/Data/BACKUPINF");
    EXPECT_EQ(y.Params, (QStringList{"user_name=SYSDBA", "password=gizli"}));
    EXPECT_EQ(y.Caption, f->windowTitle());
}

TEST_F(AnaFYedekTest, AutomaticBackupWhenDue) {
    struct Case {
        const char* ad;
        QString otoYedek;
        QString tur;
        QByteArray isaret;   // empty: no marker file
        bool yapilir;
    } cases[] = {
        {"no marker", "True", "0", {}, true},
        {"daily, yesterday", "True", "0", "SonYedekTarihi=16.05.2024\r\nSonYedekSaati=08:00:00\r\n", true},
        {"daily, today", "True", "0", "SonYedekTarihi=17.05.2024\r\nSonYedekSaati=08:00:00\r\n", false},
        {"weekly, six days", "True", "1", "SonYedekTarihi=11.05.2024\r\nSonYedekSaati=08:00:00\r\n", false},
        {"weekly, seven days", "True", "1", "SonYedekTarihi=10.05.2024\r\nSonYedekSaati=23:59:59\r\n", true},
        {"monthly, 29 days", "True", "2", "SonYedekTarihi=18.04.2024\r\nSonYedekSaati=08:00:00\r\n", false},
        {"monthly, 30 days", "True", "2", "SonYedekTarihi=17.04.2024\r\nSonYedekSaati=08:00:00\r\n", true},
        {"unknown kind is daily", "True", "7", "SonYedekTarihi=16.05.2024\r\nSonYedekSaati=08:00:00\r\n", true},
        {"first marker", "True", "1", "SonYedekTarihi=0\r\nSonYedekSaati=0\r\n", true},
        {"bad date", "True", "1", "SonYedekTarihi=32.13.2024\r\nSonYedekSaati=0\r\n", true},
        {"switched off", "False", "0", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ad);
        // Each case starts with no backup folders and no marker, so nothing left by the case
        // before decides this one.
        QDir(home.filePath("Yedek")).removeRecursively();
        QFile::remove(isaret());
        if (!c.isaret.isEmpty())
            yaz(isaret(), c.isaret);
        f->FsAyar.WriteValue("OTOYEDEK", c.otoYedek);
        f->FsAyar.WriteValue("YEDEKTURU", c.tur);
        // The computer clock at 10:15:30 names the folder to the minute and gives the time written
        // into the marker.
        saat->setDateTime(QDateTime(QDate(2024, 5, 17), QTime(10, 15, 30)));
        // Set before the check and compared after it: the automatic backup leaves the kind of
        // backup as it found it.
        f->MVIBYedek1->YedeklemeTuru = ytTumDosyalar;

        f->YedekKontrol();

        EXPECT_EQ(f->MVIBYedek1->YedeklemeTuru, ytTumDosyalar);
        // Neither a taken nor a skipped backup shows a message box.
        EXPECT_EQ(kutular.count(), 0);
        if (c.yapilir) {
            ASSERT_EQ(yedekler(), QStringList{"20240517_1015"});
            // This month's picture database only; the information file in the folder too.
            EXPECT_EQ(QDir(home.filePath("Yedek/20240517_1015")).entryList(QDir::Files, QDir::Name),
                      (QStringList{"BACKUP_20240517_1015.IBD", "PLAKA_2024_05.IBK", "PLAKA_BOS.IBK", "VANDREL.IBK"}));
            EXPECT_EQ(oku(isaret()), "SonYedekTarihi=17.05.2024\r\nSonYedekSaati=10:15:30\r\n");
        } else {
            EXPECT_TRUE(yedekler().isEmpty());
            // A skipped backup leaves the marker byte for byte, and where there was none it writes
            // none.
            EXPECT_EQ(oku(isaret()), c.isaret);
        }
    }
}

// Weekly with marker 10.05: counted from the computer's 17.05 it is seven days and due, while from
// the program's 16.05 it would be six; the new marker then gets the program date 16.05 with the
// computer's 10:15:30.
TEST_F(AnaFYedekTest, MarkerDateComesFromTheProgramClockAndTodayFromTheComputer) {
    // The program clock still shows yesterday; the computer says a week went by.
    yaz(isaret(), "SonYedekTarihi=10.05.2024\r\nSonYedekSaati=08:00:00\r\n");
    f->FsAyar.WriteValue("YEDEKTURU", "1");
    ProgramTarihi = QDate(2024, 5, 16);
    f->YedekKontrol();
    EXPECT_EQ(yedekler(), QStringList{"20240517_1015"});
    EXPECT_EQ(oku(isaret()), "SonYedekTarihi=16.05.2024\r\nSonYedekSaati=10:15:30\r\n");
}

TEST_F(AnaFYedekTest, AFailedAutomaticBackupIsNotRecordedAndTheUserIsTold) {
    // A plain file named engel stands where the backup folder's parent should be, so engel/Yedek
    // cannot be made and the backup fails.
    yaz(home.filePath("engel"), "x");
    f->FsAyar.WriteValue("YEDEKDIZIN", home.filePath("engel/Yedek"));
    const QByteArray once = "SonYedekTarihi=01.05.2024\r\nSonYedekSaati=08:00:00\r\n";
    yaz(isaret(), once);
    f->YedekKontrol();
    // The failure leaves the marker as it was, which is what lets the next start try again.
    EXPECT_EQ(oku(isaret()), once);
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.startsWith(QStringLiteral("Otomatik yedekleme yapılamadı!..")));
    EXPECT_EQ(kutular.last().caption, "Dikkat");

    // The next start tries again.
    f->FsAyar.WriteValue("YEDEKDIZIN", home.filePath("Yedek"));
    f->YedekKontrol();
    EXPECT_EQ(yedekler(), QStringList{"20240517_1015"});
    EXPECT_EQ(oku(isaret()), "SonYedekTarihi=17.05.2024\r\nSonYedekSaati=10:15:30\r\n");
}

TEST_F(AnaFYedekTest, RestoreIsRefusedOnAClientWorkstation) {
    f->MvKPassword1.ServerCalisiyor = false;
    // The clock timer runs before the click, so the last check shows that a refused restore leaves
    // it running.
    f->TimerSAAT->start();
    f->GeriYukleClick();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text,
              QStringLiteral("Geri yükleme yalnızca veritabanının bulunduğu sunucu bilgisayarda yapılabilir."));
    EXPECT_TRUE(f->TimerSAAT->isActive());
}

// The earlier on-disk structure: the header page's version 11 in place of 12.
void eskiYapiyaCevir(const QString& yol) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(18));
    const QByteArray surum = f.read(2);
    // Stops on a header that does not show 12 here, so only a file of the current structure is
    // rewritten; the second byte is written back unchanged.
    ASSERT_EQ(quint8(surum[0]), 12);
    ASSERT_TRUE(f.seek(18));
    const char eski[2] = {11, surum[1]};
    ASSERT_EQ(f.write(eski, 2), 2);
}

TEST_F(AnaFYedekTest, ADatabaseOfTheEarlierStructureIsNamedAndItsRestoreOffered) {
    const QString eski = veri("ESKI.FDB");
    db::Database::create(testsupport::embeddedParams(eski));
    eskiYapiyaCevir(eski);
    db::Database vt;
    vt.setParams(testsupport::embeddedParams(eski));
    try {
        vt.connect();
        // Reaching this line means the rewritten file was opened, which fails the test.
        FAIL() << "a file of on-disk structure 11 was opened";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_wrong_ods) || e.hasCode(isc_badodsver)) << e.message().toStdString();
        const THataTepkisi t = HataTepkisiBul(e, {true, {}, {}});
        EXPECT_EQ(t.Satir, 17);
        EXPECT_TRUE(t.Mesaj.startsWith(QStringLiteral(
            "Veritabanı dosyası programın eski bir sürümü ile oluşturulmuş; bu sürüm bu dosyayı açamaz.\n"
            "Veritabanını yedeğinden geri yüklemeniz gerekiyor")));
        EXPECT_TRUE(t.GeriYuklemeOner);
        EXPECT_TRUE(t.GirisEkraniniGoster);

        struct Case {
            bool sysdbaSunucu;
            int kutu;
        } cases[] = {{false, 1}, {true, 2}};
        for (const Case& c : cases) {
            kutular.clear();
            // Without SysdbaSunucu only the information box shows; with it the restore question
            // follows, so one or two boxes are expected.
            f->MvKPassword1.SysdbaSunucu = c.sysdbaSunucu;
            f->AppEventsException(e);
            ASSERT_EQ(kutular.count(), c.kutu);
            EXPECT_EQ(kutular.records()[0].caption, "Bilgi");
            // Answered No: nothing is restored.
            if (c.kutu == 2) {
                EXPECT_EQ(kutular.records()[1].text,
                          QStringLiteral("Veritabanını şimdi yedeğinden geri yüklemek ister misiniz?"));
            }
        }
    }
}

} // namespace
