// Database maintenance: the on-disk structure check, the file list, the
// names the cycle uses, and the maintenance cycle itself on real database
// files in a temporary folder, answered through the message responder.
#include "data/Genel.h"
#include "data/MVFBUtil.h"
#include "platform/db/DbError.h"
#include "platform/db/Services.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "tests/data/VeritabaniIcerigi.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

using testsupport::DoluAnaVeritabani;
using testsupport::embeddedParams;
using testsupport::TempDir;
using testsupport::VeritabaniTanimi;
using ui::Messages;
using ui::ScriptedResponder;
using A = Messages::Answer;

namespace {

// The first confirmation the cycle asks. Boxes are compared to it exactly, CR LF breaks included,
// so any change to the wording must be made here too.
const QString kSoru1 = QStringLiteral("Veritabanı bakımına başlanılacaktır.\r\nDevam etmek istiyor musunuz?");
const QString kSoru2 = QStringLiteral(
    "Bu işlemi yapmadan önce diğer kullanıcıların bağlı olmadıklarından emin olun!..\r\n"
    "Aksi takdirde problemle karşılaşabilirsiniz.\r\nDevam etmek istiyor musunuz?");
// The warning shown when at least one file failed. In the failing test it comes third, after both
// questions and before the finishing message.
const QString kEksik = QStringLiteral(
    "Dikkat : Bazı veritabanlarının bakımı tamamlanamadı.\r\nLütfen yetkili satıcınızla irtibat kurunuz.");

// Builds the finishing message with the log path inside quotes; it is always the last box of a
// cycle that ran.
QString kBitti(const QString& log) {
    return QStringLiteral("Veritabanı bakımı işlemi tamamlandı.\r\nBakım log dosyası \"") + log +
           QStringLiteral("\" olarak kaydedildi.");
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray dosyaBaytlari(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns 0 when stat fails. A new inode means the file was replaced by another file; the same
// inode means it was kept in place.
ino_t inode(const QString& yol) {
    struct stat st {};
    return ::stat(QFile::encodeName(yol).constData(), &st) == 0 ? st.st_ino : 0;
}

// The log is decoded from code page 1254 and split on CR LF. The empty piece after the final break
// is dropped, so "a\r\nb\r\n" gives ["a","b"], and a missing log gives an empty list.
QStringList logSatirlari(const QString& yol) {
    const QString metin = text::fromCp1254(dosyaBaytlari(yol));
    QStringList s = metin.split(QStringLiteral("\r\n"));
    if (!s.isEmpty() && s.last().isEmpty())
        s.removeLast();
    return s;
}

// Every file of the folder tree that a cycle might leave behind: backups
// and the fresh files beside the databases.
QStringList artiklar(const QString& kok) {
    QStringList s;
    for (const QString& d : TMVFBUtil::VeritabaniDosyalari(kok))
        if (QFile::exists(d + '2'))
            s << d + '2';
    QDir dir(kok);
    // entryList looks only in this one folder and yields bare names, not paths; the fixture test
    // therefore calls this function again for the 2026 sub-folder.
    for (const QString& f : dir.entryList({"*.FBK", "*.GBK"}, QDir::Files))
        s << f;
    return s;
}

// The major number decides first: 11.2 against 12.0 still needs maintenance, even though its minor
// is higher. The minor only counts when the majors are equal, so 11.0 against 11.1 does.
TEST(MVFBUtil, OdsBakimGerekliComparesMajorThenMinor) {
    struct Case {
        std::pair<int, int> ods, gereken;
        bool gerekli;
    } cases[] = {
        {{11, 0}, {12, 0}, true},  {{11, 1}, {12, 0}, true},  {{11, 2}, {12, 0}, true},
        {{12, 0}, {12, 0}, false}, {{12, 1}, {12, 0}, false}, {{13, 0}, {12, 0}, false},
        {{11, 0}, {11, 1}, true},  {{11, 1}, {11, 1}, false}, {{11, 2}, {11, 1}, false},
        {{10, 9}, {11, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OdsBakimGerekli(c.ods, c.gereken), c.gerekli)
            << c.ods.first << '.' << c.ods.second << " / " << c.gereken.first << '.' << c.gereken.second;
}

TEST(MVFBUtil, OdsKontrolFiresTheEventOfTheWorkstationWhenTheFileIsOlder) {
    // The database made here carries ODS 12.0, which the cases compare against.
    testsupport::TempDatabase t;   // a Firebird 3 file: 12.0
    struct Case {
        int major, minor;   // required
        bool sunucu;
        int sunucuOlayi, istemciOlayi;
    } cases[] = {
        {12, 0, true, 0, 0},  {12, 0, false, 0, 0},   // the file is what the engine needs
        {12, 1, true, 1, 0},  {12, 1, false, 0, 1},   // an engine that needs more
        {13, 0, true, 1, 0},  {11, 1, false, 0, 0},
    };
    // Each case gets a fresh component, so neither handlers nor counters carry over. The flag
    // picks which event fires: 12.1 with true fires only the server event. 11.1 fires nothing,
    // because the file is newer than required.
    for (const Case& c : cases) {
        TMVFBUtil u;
        u.Database = &t.db();
        u.GerekenOdsMajor = c.major;
        u.GerekenOdsMinor = c.minor;
        int sunucu = 0, istemci = 0;
        // The handlers count only when the sender passed in is this component.
        u.OnODSServer = [&](TMVFBUtil* s) { sunucu += s == &u; };
        u.OnODSClient = [&](TMVFBUtil* s) { istemci += s == &u; };
        u.OdsKontrol(c.sunucu);
        EXPECT_EQ(sunucu, c.sunucuOlayi) << c.major << '.' << c.minor << ' ' << c.sunucu;
        EXPECT_EQ(istemci, c.istemciOlayi) << c.major << '.' << c.minor << ' ' << c.sunucu;
    }
    // Without a connected database nothing is read and nothing fires.
    TMVFBUtil u;
    // With 99 required, any file that could be read would be older, so silence shows that nothing
    // was read at all.
    u.GerekenOdsMajor = 99;
    int olay = 0;
    u.OnODSServer = [&](TMVFBUtil*) { ++olay; };
    u.OdsKontrol(true);
    // A database that was never connected, as opposed to no database, which is the first call
    // above.
    db::Database kapali;
    u.Database = &kapali;
    u.OdsKontrol(true);
    EXPECT_EQ(olay, 0);
}

// The decoys are a backup, a text file, a fresh "FDB2" file and an IBK file; none of them may be
// listed.
TEST(MVFBUtil, VeritabaniDosyalariFindsBothExtensionsInEveryFolderSorted) {
    TempDir dir;
    const QStringList dosyalar = {"b.gdb", "A.FDB", "alt/C.Fdb", "alt/derin/d.GDB", "Z.FDB", "x.FBK",
                                  "not.txt", "VANDREL.FDB2", "alt/e.IBK"};
    for (const QString& d : dosyalar) {
        QDir().mkpath(QFileInfo(dir.file(d)).path());
        QFile f(dir.file(d));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Extensions match in any case, and the whole path sorts case-insensitively. "A.FDB" precedes
    // "alt/C.Fdb" because '.' sorts before 'l', and "b.gdb" precedes "Z.FDB".
    EXPECT_EQ(TMVFBUtil::VeritabaniDosyalari(dir.path()),
              QStringList({dir.file("A.FDB"), dir.file("alt/C.Fdb"), dir.file("alt/derin/d.GDB"), dir.file("b.gdb"),
                           dir.file("Z.FDB")}));
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(TMVFBUtil::VeritabaniDosyalari(dir.file("yok")).isEmpty());
}

TEST(MVFBUtil, YedekDosyasiAdi) {
    // Only an FDB extension, in any case, becomes FBK; every other name gets GBK, always upper
    // case. An extension such as DAT is replaced, and a name with no extension has GBK appended.
    // The dot in the folder "Da.ta" is not taken as an extension.
    const std::pair<QString, QString> cases[] = {
        {"/v/Data/VANDREL.FDB", "/v/Data/VANDREL.FBK"}, {"/v/Data/vandrel.fdb", "/v/Data/vandrel.FBK"},
        {"/v/Data/Plaka.FdB", "/v/Data/Plaka.FBK"},     {"/v/Data/ESKI.GDB", "/v/Data/ESKI.GBK"},
        {"/v/Data/eski.gdb", "/v/Data/eski.GBK"},       {"/v/Data/KAYIT.DAT", "/v/Data/KAYIT.GBK"},
        {"/v/Da.ta/UZANTISIZ", "/v/Da.ta/UZANTISIZ.GBK"},
    };
    for (const auto& [vt, yedek] : cases)
        EXPECT_EQ(TMVFBBacResF::YedekDosyasiAdi(vt), yedek) << vt.toStdString();
}

TEST(MVFBUtil, ServisParametreleriComeFromTheDatabaseConnection) {
    struct Case {
        const char* baglanti;
        const char* sunucu;
    } cases[] = {
        {"/opt/vandrel/Data/VANDREL.FDB", ""},
        {"localhost:/opt/vandrel/Data/VANDREL.FDB", "localhost"},
        {"10.0.0.5/3051:/opt/vandrel/Data/VANDREL.FDB", "10.0.0.5/3051"},
        {"/opt/va:ndrel/Data/VANDREL.FDB", ""},
    };
    for (const Case& c : cases) {
        db::Database vt;
        vt.setParams({c.baglanti, "PERSONEL1", "gizli", "WIN1254", {}});
        TMVFBUtil u;
        u.Database = &vt;
        const db::ServiceParams p = u.ServisParametreleri();
        EXPECT_EQ(p.host, QString(c.sunucu)) << c.baglanti;
        // The service user is SYSDBA whatever user the connection has; only the password is taken
        // from it.
        EXPECT_EQ(p.user, "SYSDBA");
        EXPECT_EQ(p.password, "gizli");
    }
}

TEST(MVFBUtil, PopupMenuTicksAndUnticksEveryFile) {
    TMVFBUtil u;
    TMVFBBacResF f(u);
    // Filling the list ticks every entry.
    f.Doldur({"/a/A.FDB", "/a/B.FDB", "/a/C.GDB"});
    EXPECT_EQ(f.Isaretliler(), f.Dosyalar());
    f.umunuKaldir1->trigger();
    EXPECT_TRUE(f.Isaretliler().isEmpty());
    // Row 1 is the second file, B.FDB.
    f.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(f.Isaretliler(), QStringList({"/a/B.FDB"}));
    f.umunuSec1->trigger();
    EXPECT_EQ(f.Isaretliler(), f.Dosyalar());
    EXPECT_EQ(f.umunuSec1->text(), "Tümünü Seç");
    EXPECT_EQ(f.umunuKaldir1->text(), "Tümünü Kaldır");
    EXPECT_EQ(f.MvWinButton1->text(), "Bakım İşlemlerine Başla");
    EXPECT_EQ(f.BaslikLabel->text(), "Veritabanı Bakımı");
}

// Two real main databases in a program's data folder, one of them in a
// sub-folder, and the maintenance component that works on them.
class BakimDongusu : public ::testing::Test {
protected:
    void SetUp() override {
        // The sub-folder must exist before the second database is created in it.
        QDir().mkpath(dir.file("Data/2026"));
        DoluAnaVeritabani(ana);
        DoluAnaVeritabani(resim, 7);
        // The schema and rows are captured before any cycle runs, for comparison afterwards.
        anaTanim = VeritabaniTanimi(ana);
        resimTanim = VeritabaniTanimi(resim);
        baglanti.setParams(embeddedParams(ana));
        u.Database = &baglanti;   // disconnected, as the main window leaves it
        // The handler records paths instead of opening the log, so tests can check whether the log
        // was offered.
        u.OnLogAc = [this](const QString& d) { acilanLoglar << d; };
    }

    // Members are initialised in declaration order, so dir must stay above the paths built from
    // it.
    TempDir dir;
    const QString kok = dir.file("Data");
    const QString ana = dir.file("Data/VANDREL.FDB");
    const QString resim = dir.file("Data/2026/PLAKA_2026_03.GDB");
    const QString log = dir.file("Data/DBRepair.Log");
    std::string anaTanim, resimTanim;
    db::Database baglanti;
    TMVFBUtil u;
    QStringList acilanLoglar;
};

TEST_F(BakimDongusu, BakimYapRestoresEveryFileInPlaceAndLogsEachStep) {
    // These inodes are taken before the cycle to prove afterwards that each file was replaced.
    const ino_t anaOnce = inode(ana), resimOnce = inode(resim);
    // The two answers go to the two questions; the finishing message is recorded as a third box.
    ScriptedResponder kutular{A::Yes, A::Yes};
    QStringList isaretli;
    // BakimYap blocks inside its modal dialog. A zero-delay timer runs once that dialog's event
    // loop starts, reads the ticks, then presses start.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TMVFBBacResF*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        isaretli = f->Isaretliler();
        f->MvWinButton1->click();
    });
    u.BakimYap(kok, log);

    // "2026/..." sorts before "VANDREL" because '2' precedes 'V'.
    EXPECT_EQ(isaretli, QStringList({resim, ana}));   // every file ticked, the folder tree sorted
    ASSERT_EQ(kutular.count(), 3);
    EXPECT_EQ(kutular.records()[0].caption, "Soru");
    EXPECT_EQ(kutular.records()[0].text, kSoru1);
    EXPECT_EQ(kutular.records()[0].defaultAnswer, A::Yes);
    EXPECT_EQ(kutular.records()[1].text, kSoru2);
    EXPECT_EQ(kutular.records()[2].text, kBitti(log));
    // Nothing failed, so the log is not offered.
    EXPECT_TRUE(acilanLoglar.isEmpty());

    // Each file's path is followed by its backup line and its restore line.
    EXPECT_EQ(logSatirlari(log), QStringList({resim, "Yedekleniyor : OK...", "Geri Yukleniyor : OK...", ana,
                                              "Yedekleniyor : OK...", "Geri Yukleniyor : OK..."}));
    // Both files were replaced by their restored copies, which hold the same
    // schema and rows and open as before; nothing is left beside them.
    EXPECT_NE(inode(ana), anaOnce);
    EXPECT_NE(inode(resim), resimOnce);
    EXPECT_TRUE(testsupport::AyniTanim(VeritabaniTanimi(ana), anaTanim));
    EXPECT_TRUE(testsupport::AyniTanim(VeritabaniTanimi(resim), resimTanim));
    EXPECT_TRUE(artiklar(kok).isEmpty()) << artiklar(kok).join(' ').toStdString();
    EXPECT_TRUE(artiklar(kok + "/2026").isEmpty());
    // The restored main file still opens and still reports ODS 12.0.
    baglanti.connect();
    EXPECT_EQ(baglanti.odsVersion(), std::make_pair(12, 0));
}

TEST_F(BakimDongusu, AGivenListIsUsedAndUntickedFilesAreSkipped) {
    // A dialog built directly skips BakimYap's file search; the list given is used in the order
    // given.
    TMVFBBacResF f(u);
    f.LogDosyasi = log;
    f.Doldur({ana, resim});
    f.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
    const ino_t resimOnce = inode(resim);
    ScriptedResponder kutular{A::Yes, A::Yes};
    f.MvWinButton1Click();

    EXPECT_EQ(logSatirlari(log), QStringList({ana, "Yedekleniyor : OK...", "Geri Yukleniyor : OK..."}));
    EXPECT_EQ(inode(resim), resimOnce);
    // A file that finished is unticked.
    EXPECT_TRUE(f.Isaretliler().isEmpty());
    EXPECT_EQ(f.LabelDB->text(), resim);   // every file passes through the label
    // After the cycle the dialog is enabled again and its result is Accepted.
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(BakimDongusu, ANoToEitherQuestionChangesNothing) {
    // The cycle is stopped once at the first question and once at the second.
    for (const auto& cevaplar : {std::vector<A>{A::No}, std::vector<A>{A::Yes, A::No}}) {
        TMVFBBacResF f(u);
        f.LogDosyasi = log;
        f.Doldur({ana});
        const QByteArray once = dosyaBaytlari(ana);
        ScriptedResponder kutular;
        for (A c : cevaplar)
            kutular.enqueue(c);
        f.MvWinButton1Click();
        // No box follows a No, and no log is created.
        EXPECT_EQ(kutular.count(), int(cevaplar.size()));
        EXPECT_FALSE(QFile::exists(log));
        EXPECT_EQ(dosyaBaytlari(ana), once);
        EXPECT_EQ(f.Isaretliler(), QStringList({ana}));
    }
}

// A file that fails stays ticked with the failing step in the log, the live
// file is untouched, the other file is still done, and the user is told.
TEST_F(BakimDongusu, AFailingFileStaysTickedAndKeepsItsLiveFile) {
    struct Case {
        const char* name;
        std::function<QString()> hazirla;   // the failing file
        QString adim;                       // the failing step
        QStringList oncekiler;              // the steps that passed before it
    };
    // Declared outside the lambdas so the second attachment stays open during the cycle and can be
    // used and closed afterwards.
    std::unique_ptr<db::Database> ikinci;
    const std::vector<Case> cases = {
        {"not a database",
         [&] {
             const QString y = dir.file("Data/BOZUK.FDB");
             QFile f(y);
             f.open(QIODevice::WriteOnly);
             // The content has no database header; only its bytes are checked later.
             f.write(QByteArray("veritabani degil\n").repeated(2000));
             return y;
         },
         "Yedekleniyor : ", {}},
        {"held open by a second attachment",
         [&] {
             ikinci = std::make_unique<db::Database>();
             ikinci->setParams(embeddedParams(resim));
             ikinci->connect();
             return resim;
         },
         "Yedekleniyor : ", {}},
        {"the fresh file cannot be made",
         [&] {
             // A folder at the fresh file's path blocks the restore after the backup has
             // succeeded.
             QDir().mkpath(resim + '2');   // a folder where the restore would write
             return resim;
         },
         "Geri Yukleniyor : ", {"Yedekleniyor : OK..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preparing the case comes first, so the bytes and inode read next are those of the file
        // as the cycle will meet it.
        const QString bozuk = c.hazirla();
        const QByteArray canliOnce = dosyaBaytlari(bozuk);
        const ino_t canliInode = inode(bozuk);
        // The fixture is shared across cases, so the recorded logs are reset for each one.
        acilanLoglar.clear();

        TMVFBBacResF f(u);
        f.LogDosyasi = log;
        // The good file comes first, so the log opens with its two successful steps.
        f.Doldur({ana, bozuk});
        ScriptedResponder kutular{A::Yes, A::Yes};
        f.MvWinButton1Click();

        const QStringList satirlar = logSatirlari(log);
        const QStringList basi =
            QStringList({ana, "Yedekleniyor : OK...", "Geri Yukleniyor : OK...", bozuk}) + c.oncekiler;
        // Exactly one line follows the prefix: the failing step with the error's text.
        ASSERT_EQ(satirlar.size(), basi.size() + 1) << satirlar.join('|').toStdString();
        EXPECT_EQ(satirlar.mid(0, basi.size()), basi);
        EXPECT_TRUE(satirlar.last().startsWith(c.adim)) << satirlar.last().toStdString();
        EXPECT_GT(satirlar.last().size(), c.adim.size()) << "the error's text follows";
        EXPECT_EQ(f.Isaretliler(), QStringList({bozuk}));

        // The four boxes are the two questions, the warning and the finishing message.
        ASSERT_EQ(kutular.count(), 4);
        EXPECT_EQ(kutular.records()[2].text, kEksik);
        EXPECT_EQ(kutular.records()[3].text, kBitti(log));
        EXPECT_EQ(acilanLoglar, QStringList({log}));

        // The live file is the same file, and a database one still works.
        EXPECT_EQ(inode(bozuk), canliInode);
        // A row is deleted through the second attachment to show it still writes. resimTanim is
        // then refreshed, so the next case compares against the changed content.
        if (ikinci) {
            testsupport::sqlCalistir(*ikinci, "DELETE FROM HAREKET WHERE BLHRKKODU = 7");
            ikinci->disconnect();
            ikinci.reset();
            EXPECT_NE(VeritabaniTanimi(resim).find("\nHAREKET: 6 satir\n"), std::string::npos);
            resimTanim = VeritabaniTanimi(resim);
        }
        // For the real database only the definition is compared, since its header changes; the
        // fake file must keep every byte.
        if (bozuk == resim) {
            // Its header moved on (shut down, backed up, back online); its
            // schema and rows did not.
            EXPECT_TRUE(testsupport::AyniTanim(VeritabaniTanimi(resim), resimTanim));
        } else {
            EXPECT_EQ(dosyaBaytlari(bozuk), canliOnce);
        }
        EXPECT_FALSE(QFile::exists(TMVFBBacResF::YedekDosyasiAdi(bozuk)));
        EXPECT_FALSE(QFile::exists(TMVFBBacResF::YedekDosyasiAdi(ana)));
        // The check is isFile rather than exists, because the blocking folder may still be there.
        EXPECT_FALSE(QFileInfo(bozuk + '2').isFile());
        // Removes the blocking folder when present, so that no case leaves it behind for the next.
        QDir(resim + '2').removeRecursively();
    }
}

} // namespace
