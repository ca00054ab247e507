// File and folder search: name patterns, attributes, size, date and content
// filters, sub-folders and the order of the result.
#include "data/MvFindFile.h"
#include "platform/text/Cp1254.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using testsupport::TempDir;

// Exercises TMvFindFile on real files made in a temporary folder: each test sets the public filter
// fields, calls ScanFiles or ScanDirectories and compares Files() with the expected list. dosyaYaz
// creates parent folders before writing, and tarihVer sets modification times. Under adlar, which
// passes both flags true, every expected list holds bare names in sorted order. The sub-folder
// test passes false and gets absolute paths in scan order. Most tests build a fresh TMvFindFile
// per case because the filter fields stay set between scans.
void dosyaYaz(const QString& yol, const QByteArray& icerik) {
    // A failed ASSERT here only returns from this helper, not from the calling test.
    QDir().mkpath(QFileInfo(yol).absolutePath());
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << yol.toStdString();
    f.write(icerik);
}

void tarihVer(const QString& yol, const QDateTime& t) {
    QFile f(yol);
    // setFileTime needs an open file, and opening it read-write leaves its contents as they are.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

QStringList adlar(TMvFindFile& ff) {
    ff.ScanFiles(true, true);
    return ff.Files();
}

TEST(MvFindFile, Defaults) {
    TMvFindFile ff;
    // FileSize 0 with fsMax, and an invalid FileDate, apply no filter, as the first size and date
    // cases show.
    EXPECT_EQ(ff.FileName, "*.*");
    EXPECT_EQ(ff.FileOptions, foAnyFile);
    EXPECT_EQ(ff.FileSize, 0);
    EXPECT_EQ(ff.FileState, TFileSt::fsMax);
    EXPECT_FALSE(ff.FileDate.isValid());
    EXPECT_FALSE(ff.SubFiles);
    EXPECT_EQ(ff.About(), "s1.04");
}

TEST(MvFindFile, NamePatterns) {
    struct Case {
        const char* ad;
        const char* desen;
        bool uyar;
    } cases[] = {
        {"VANDREL.FDB", "*.FDB", true},   {"vandrel.fdb", "*.FDB", true},  {"PLAKA_2026_03.FDB", "*.FDB", true},
        {"VANDREL.FDB2", "*.FDB", false}, {"VANDREL.GDB", "*.FDB", false}, {"README", "*.*", true},
        {".gizli", "*.*", true},          {"A1.IBK", "A?.IBK", true},      {"A12.IBK", "A?.IBK", false},
        {"a+b(1).txt", "a+b(1).txt", true}, {"axb.txt", "a.b.txt", false},
    };
    // Matching ignores case, *.* also takes names with no dot or a leading dot, ? stands for
    // exactly one character, and +, ( and . are literal characters.
    for (const Case& c : cases)
        EXPECT_EQ(TMvFindFile::AdUyar(c.ad, c.desen), c.uyar) << c.ad << " ~ " << c.desen;
}

TEST(MvFindFile, SizeBoundsInKilobytes) {
    TempDir d;
    // For kb 10, fsMin keeps the 10239 and 10240 byte files, fsMax keeps 10240 and 10241, and
    // fsEqual keeps only 10240, so both bounds are inclusive and a KB is 1024 bytes.
    dosyaYaz(d.file("k10239"), QByteArray(10239, 'x'));
    dosyaYaz(d.file("k10240"), QByteArray(10240, 'x'));
    dosyaYaz(d.file("k10241"), QByteArray(10241, 'x'));
    struct Case {
        int kb;
        TFileSt st;
        QStringList kalan;
    } cases[] = {
        {0, TFileSt::fsMax, {"k10239", "k10240", "k10241"}},
        {10, TFileSt::fsMin, {"k10239", "k10240"}},
        {10, TFileSt::fsMax, {"k10240", "k10241"}},
        {10, TFileSt::fsEqual, {"k10240"}},
    };
    for (const Case& c : cases) {
        TMvFindFile ff;
        ff.CurDirectory = d.path();
        ff.FileSize = c.kb;
        ff.FileState = c.st;
        EXPECT_EQ(adlar(ff), c.kalan) << c.kb << ' ' << int(c.st);
    }
}

TEST(MvFindFile, DateBounds) {
    TempDir d;
    const QDateTime sinir(QDate(2026, 3, 5), QTime(9, 7, 0));
    dosyaYaz(d.file("once"), "a");
    dosyaYaz(d.file("tam"), "a");
    dosyaYaz(d.file("sonra"), "a");
    // The cases show that fsMax keeps files at or after FileDate and fsMin keeps those at or
    // before it.
    tarihVer(d.file("once"), sinir.addSecs(-60));
    tarihVer(d.file("tam"), sinir);
    tarihVer(d.file("sonra"), sinir.addDays(1));
    struct Case {
        QDateTime tarih;
        TFileSt st;
        QStringList kalan;
    } cases[] = {
        {QDateTime(), TFileSt::fsEqual, {"once", "sonra", "tam"}},
        {sinir, TFileSt::fsMax, {"sonra", "tam"}},
        {sinir, TFileSt::fsMin, {"once", "tam"}},
        {sinir, TFileSt::fsEqual, {"tam"}},
    };
    for (const Case& c : cases) {
        TMvFindFile ff;
        ff.CurDirectory = d.path();
        ff.FileDate = c.tarih;
        ff.FileState = c.st;
        EXPECT_EQ(adlar(ff), c.kalan) << int(c.st);
    }
}

TEST(MvFindFile, ContentIsSearchedLineByLineIgnoringCase) {
    TempDir d;
    // The files are stored in code page 1254 or plain ASCII, with CRLF or LF endings. satir misses
    // because ı and i are different letters.
    dosyaYaz(d.file("a.txt"), text::toCp1254(QStringLiteral("ilk satır\r\nIŞIK YANDI\r\n")));
    dosyaYaz(d.file("b.txt"), "isik\nyandi\n");
    dosyaYaz(d.file("c.txt"), text::toCp1254(QStringLiteral("Yedek Dosyası\n")));
    struct Case {
        QString aranan;
        QStringList kalan;
    } cases[] = {
        {QStringLiteral("ışık"), {"a.txt"}},
        {QStringLiteral("YEDEK DOSYASI"), {"c.txt"}},
        // Turkish letter case: I is the capital of ı, İ that of i.
        {QStringLiteral("yandı"), {"a.txt"}},
        {QStringLiteral("YANDİ"), {"b.txt"}},
        {QStringLiteral("satir"), {}},
        // Two lines never make one match.
        {QStringLiteral("isik yandi"), {}},
        {QString(), {"a.txt", "b.txt", "c.txt"}},
    };
    for (const Case& c : cases) {
        TMvFindFile ff;
        ff.CurDirectory = d.path();
        ff.FileContents = c.aranan;
        EXPECT_EQ(adlar(ff), c.kalan) << c.aranan.toStdString();
    }
}

TEST(MvFindFile, AttributesMustLieInsideTheChosenOptions) {
    TempDir d;
    dosyaYaz(d.file("duz"), "a");
    dosyaYaz(d.file(".gizli"), "a");
    dosyaYaz(d.file("salt"), "a");
    dosyaYaz(d.file(".gizlisalt"), "a");
    // Read permission without write makes these files read-only, and a leading dot makes a file
    // hidden, as the Nitelikler check on .gizlisalt confirms.
    for (const char* ad : {"salt", ".gizlisalt"})
        ASSERT_TRUE(QFile::setPermissions(d.file(ad), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(TMvFindFile::Nitelikler(d.file(".gizlisalt")), foHidden | foReadOnly);
    EXPECT_EQ(TMvFindFile::Nitelikler(d.path()) & foDirectory, foDirectory);
    struct Case {
        TFileOpts secenek;
        QStringList kalan;
    } cases[] = {
        {foAnyFile, {".gizli", ".gizlisalt", "duz", "salt"}},
        {foReadOnly, {"duz", "salt"}},
        {foHidden, {".gizli", "duz"}},
        {foHidden | foReadOnly, {".gizli", ".gizlisalt", "duz", "salt"}},
        {foArchive, {"duz"}},
        {0, {"duz"}},
    };
    // A file passes only when its attributes lie within FileOptions, so the plain file duz passes
    // every set, even 0.
    for (const Case& c : cases) {
        TMvFindFile ff;
        ff.CurDirectory = d.path();
        ff.FileOptions = c.secenek;
        EXPECT_EQ(adlar(ff), c.kalan) << c.secenek;
    }
}

TEST(MvFindFile, SubFoldersComeAfterTheFolderAndDotFoldersAreNeverEntered) {
    TempDir d;
    dosyaYaz(d.file("z.FDB"), "a");
    dosyaYaz(d.file("alt/a.FDB"), "a");
    dosyaYaz(d.file("alt/ic/b.fdb"), "a");
    dosyaYaz(d.file(".gizli/c.FDB"), "a");
    dosyaYaz(d.file("alt/.git/d.FDB"), "a");
    dosyaYaz(d.file("alt/e.txt"), "a");

    TMvFindFile ff;
    ff.CurDirectory = d.path();
    ff.FileName = QStringLiteral("*.FDB");
    // Without SubFiles only the top folder is searched.
    ff.ScanFiles(false, false);
    EXPECT_EQ(ff.Files(), QStringList{QDir(d.path()).absoluteFilePath("z.FDB")});

    ff.SubFiles = true;
    ff.ScanFiles(false, false);
    const QString kok = QDir(d.path()).absolutePath();
    // Files of a folder come before those of its sub-folders. Dot folders are skipped even though
    // they hold matching names, and b.fdb matches despite its lower-case extension.
    EXPECT_EQ(ff.Files(), (QStringList{kok + "/z.FDB", kok + "/alt/a.FDB", kok + "/alt/ic/b.fdb"}));

    // While SubFiles is set, ScanDirectories lists alt and ic as bare names. Once SubFiles is
    // cleared it lists only the top-level alt, as an absolute path.
    ff.ScanDirectories(true, false);
    EXPECT_EQ(ff.Files(), (QStringList{"alt", "ic"}));
    ff.SubFiles = false;
    ff.ScanDirectories(false, false);
    EXPECT_EQ(ff.Files(), QStringList{kok + "/alt"});
}

TEST(MvFindFile, SortedInTurkishOrderAndAMissingFolderGivesAnEmptyList) {
    TempDir d;
    for (const QString& ad : {QStringLiteral("ç.txt"), QStringLiteral("b.txt"), QStringLiteral("C.txt"),
                              QStringLiteral("A.txt")})
        dosyaYaz(d.file(ad), "a");
    TMvFindFile ff;
    ff.CurDirectory = d.path();
    // Case is ignored, and ç sorts after C, as in Turkish alphabet order.
    EXPECT_EQ(adlar(ff), (QStringList{"A.txt", "b.txt", "C.txt", QStringLiteral("ç.txt")}));

    // A missing folder gives empty lists from both scans rather than an error.
    ff.CurDirectory = d.file("yok");
    ff.ScanFiles(true, true);
    EXPECT_TRUE(ff.Files().isEmpty());
    ff.ScanDirectories(true, true);
    EXPECT_TRUE(ff.Files().isEmpty());
}

} // namespace
