// Archives of a real main database on the local engine: a new period's
// cleanup, putting an archive back (and a put-back that fails), deleting
// archives, the take-over of another folder's database (also of an earlier
// on-disk structure), and the archive names in the list.
#include "records/datatools/VeriArsiviU.h"

#include "tests/data/VeritabaniIcerigi.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/datatools/AktarilanTablolar.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace testsupport;

namespace {

class VeriArsivi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(data));
        makeCurrentDatabase(yol);
        db::Database vt;
        vt.setParams(embeddedParams(yol));
        vt.connect();
        aktarilanSatirlariEkle(vt);
        sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 1.0}, {"PLAKA", "06 IÇ 1"}, {"ARACDURUM", "I"}});
        sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 2.0}, {"PLAKA", "06 ÇIK 2"}, {"ARACDURUM", "C"}});
        sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 3.0}, {"PLAKA", "06 KASA 3"}});
        vt.disconnect();
        a.Servis = {QString(), "SYSDBA", "masterkey"};
        a.Veritabani = yol;
        a.Klasor = data + "/YEDEKVERI";
        a.Saat = [this] { return saat; };
    }

    // Every file of the archive folder, hidden ones too.
    QStringList tumDosyalar() const {
        return QDir(a.Klasor).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TempDir dir;
    const QString data = dir.file("Data");
    const QString yol = data + "/VANDREL.FDB";
    QDateTime saat{QDate(2026, 3, 5), QTime(9, 30, 15)};
    TVeriArsivi a;
    const std::vector<int> hepsi = {1, 1, 1, 1, 1, 3, 1, 1, 1, 1};
};

TEST_F(VeriArsivi, CleanupArchivesFirstAndEmptiesTheUntickedGroupsWithTheirDependentRows) {
    ASSERT_EQ(aktarilanSayilar(yol), hepsi);

    // Tow-truck data and police teams go: trucks with their firms,
    // officers with their teams.
    EXPECT_EQ(a.Temizle({2, 6}), "05032026093015_VANDREL.FDB");
    EXPECT_EQ(aktarilanSayilar(yol), (std::vector<int>{1, 1, 0, 0, 1, 3, 1, 0, 0, 1}));
    EXPECT_EQ(aktarilanSayilar(a.Klasor + "/05032026093015_VANDREL.FDB"), hepsi);

    // The rest: subscribers with their vehicles; movements but the vehicle
    // still inside.
    saat = saat.addSecs(1);
    EXPECT_EQ(a.Temizle({1, 3, 4, 5, 7}), "05032026093016_VANDREL.FDB");
    EXPECT_EQ(aktarilanSayilar(yol), (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    {
        db::Database vt;
        vt.setParams(embeddedParams(yol));
        vt.connect();
        EXPECT_EQ(sqlSatirlar(vt, "SELECT PLAKA FROM HAREKET").front().at("PLAKA").toString(), "06 IÇ 1");
        vt.disconnect();
    }
    // Nothing unticked: an archive alone; in the same second the later
    // archive takes the name.
    const std::vector<int> kalan = aktarilanSayilar(yol);
    EXPECT_EQ(a.Temizle({}), "05032026093016_VANDREL.FDB");
    EXPECT_EQ(aktarilanSayilar(yol), kalan);
    EXPECT_EQ(aktarilanSayilar(a.Klasor + "/05032026093016_VANDREL.FDB"), kalan);
    EXPECT_EQ(tumDosyalar(), QStringList({"05032026093015_VANDREL.FDB", "05032026093016_VANDREL.FDB"}));
    EXPECT_THROW(a.Temizle({8}), std::invalid_argument);
}

TEST_F(VeriArsivi, PutBackReplacesTheLiveDataAndKeepsTheReplacedDataAsTheNewestArchive) {
    const QString eskiArsiv = a.Temizle({1, 2, 3, 4, 5, 6, 7});
    const std::vector<int> bos = aktarilanSayilar(yol);
    saat = saat.addSecs(60);
    const QString yeniArsiv = a.GeriYukle(eskiArsiv);
    EXPECT_EQ(yeniArsiv, "05032026093115_VANDREL.FDB");
    EXPECT_EQ(aktarilanSayilar(yol), hepsi);
    EXPECT_EQ(aktarilanSayilar(a.Klasor + '/' + yeniArsiv), bos);
    EXPECT_EQ(tumDosyalar(), QStringList({eskiArsiv, yeniArsiv}));
    // The archive put back stays in the list.
    EXPECT_EQ(aktarilanSayilar(a.Klasor + '/' + eskiArsiv), hepsi);
}

TEST_F(VeriArsivi, AFailedPutBackLeavesTheLiveDatabaseAndTheArchivesAsTheyWere) {
    ASSERT_TRUE(QDir().mkpath(a.Klasor));
    const QString bozuk = "01012026101010_VANDREL.FDB";
    {
        QFile f(a.Klasor + '/' + bozuk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    }
    const QStringList once = VeritabaniSatirlari(yol);
    const QStringList dosyalar = QDir(data).entryList(QDir::Files | QDir::Hidden);
    EXPECT_THROW(a.GeriYukle(bozuk), std::exception);
    EXPECT_THROW(a.GeriYukle("yok_VANDREL.FDB"), TVeriIslemiHatasi);
    // The same tables, rows and generators; no file left beside it; the
    // database open to everybody again.
    EXPECT_EQ(VeritabaniSatirlari(yol), once);
    EXPECT_EQ(tumDosyalar(), QStringList({bozuk}));
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), dosyalar);
    db::Database vt;
    vt.setParams(embeddedParams(yol));
    vt.connect();
    EXPECT_EQ(sqlSatirlar(vt, "SELECT MON$SHUTDOWN_MODE M FROM MON$DATABASE").front().at("M").toInt(), 0);
    vt.disconnect();
}

TEST_F(VeriArsivi, ArchivesAreListedByTheirDateAndOtherNamesAsTheyAre) {
    struct Durum {
        QString ad;
        QString metin;
    } durumlar[] = {
        {"05032026093015_VANDREL.FDB", "05 Mart 2026 Perşembe - Saat 09:30:15"},
        {"31122025235959_vandrel.fdb", "31 Aralık 2025 Çarşamba - Saat 23:59:59"},
        {"01082027000000_VANDREL.FDB", "01 Ağustos 2027 Pazar - Saat 00:00:00"},
        {"32132026093015_VANDREL.FDB", "32132026093015_VANDREL.FDB"},   // no such date
        {"0503202609301_VANDREL.FDB", "0503202609301_VANDREL.FDB"},     // 13 digits
        {"05.03.2026 09:30:15_VANDREL.FDB", "05.03.2026 09:30:15_VANDREL.FDB"},
        {"notlar.txt", "notlar.txt"},
    };
    ASSERT_TRUE(QDir().mkpath(a.Klasor));
    for (const Durum& d : durumlar) {
        EXPECT_EQ(TarihVer(d.ad), d.metin) << d.ad.toStdString();
        QFile f(a.Klasor + '/' + d.ad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << d.ad.toStdString();
    }
    EXPECT_EQ(ArsivAdi(QDateTime(QDate(2026, 3, 5), QTime(9, 30, 15))), "05032026093015_VANDREL.FDB");
    EXPECT_EQ(a.Dosyalar().size(), std::size(durumlar));

    // Deleting: the count of the files that went.
    EXPECT_EQ(a.Sil({"notlar.txt", "05032026093015_VANDREL.FDB", "yok.FDB"}), 2);
    EXPECT_EQ(a.Dosyalar().size(), std::size(durumlar) - 2);
    EXPECT_FALSE(a.Dosyalar().contains("notlar.txt"));
}

TEST_F(VeriArsivi, TakeOverComesFromASoundFileOrFromTheBackupOfAnOlderStructureAndNeverFromTheFile) {
    const QString eski = dir.file("Eski");
    ASSERT_TRUE(QDir().mkpath(eski));
    auto mesaj = [&](const QString& Klasor) {
        try {
            a.Devral(Klasor);
        } catch (const TVeriIslemiHatasi& e) {
            return e.Mesaj();
        }
        return QString();
    };
    // No database in the folder.
    EXPECT_EQ(mesaj(eski), "Belirtilern dizinde VANDREL.FDB dosyası bulunamadı.");
    EXPECT_TRUE(mesaj(data).startsWith("Seçilen klasör programın kendi veri klasörüdür"));

    // The previous generation's file, one row of its own.
    const QString kaynak = eski + "/vandrel.fdb";
    makeCurrentDatabase(kaynak);
    {
        db::Database vt;
        vt.setParams(embeddedParams(kaynak));
        vt.connect();
        sqlSatirEkle(vt, "ABONE", {{"BLABONEKODU", 7.0}, {"ADI", "Eski"}});
        vt.disconnect();
    }
    db::Services({QString(), "SYSDBA", "masterkey"}).backup(kaynak, eski + "/VANDREL.FBK");

    // Marked as an earlier on-disk structure: this engine cannot open it,
    // so without its backup nothing happens.
    QFile::rename(eski + "/VANDREL.FBK", eski + "/sakla.fbk");
    {
        QFile f(kaynak);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(18));   // the header's structure version
        const char ods11[] = {0x0B, char(0x80)};
        ASSERT_EQ(f.write(ods11, 2), 2);
    }
    EXPECT_TRUE(mesaj(eski).contains("eski bir dosya yapısındadır"));
    EXPECT_EQ(aktarilanSayilar(yol), hepsi);
    EXPECT_FALSE(QDir(a.Klasor).exists() && !a.Dosyalar().isEmpty());

    // With its backup beside it: taken over from the backup.
    QFile::rename(eski + "/sakla.fbk", eski + "/VANDREL.FBK");
    EXPECT_EQ(mesaj(eski), QString());
    EXPECT_EQ(aktarilanSayilar(yol), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The data replaced is the newest archive.
    EXPECT_EQ(a.Dosyalar(), QStringList({"05032026093015_VANDREL.FDB"}));
    EXPECT_EQ(aktarilanSayilar(a.Klasor + "/05032026093015_VANDREL.FDB"), hepsi);

    // A folder whose file is not a database at all: nothing changes.
    const QString bozuk = dir.file("Bozuk");
    ASSERT_TRUE(QDir().mkpath(bozuk));
    {
        QFile f(bozuk + "/VANDREL.FDB");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(32 * 1024, '\0'));
    }
    saat = saat.addSecs(5);
    EXPECT_TRUE(mesaj(bozuk).startsWith("Vandrel 1 veritabanı okunamadı.")) << mesaj(bozuk).toStdString();
    EXPECT_EQ(aktarilanSayilar(yol), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(a.Dosyalar().size(), 1);
}

} // namespace
