// A data tool cut off by a crash: the new period and the put-back run in a
// process of their own that is killed (SIGKILL) at a chosen step. The next
// start mends what the step left (TVeriArsivi::KesintidenSonra): the main
// database is online again with every row, and no half-made file stays.
#include "records/datatools/VeriArsiviU.h"

#include "platform/db/DbError.h"
#include "platform/db/Services.h"
#include "tests/data/VeritabaniIcerigi.h"
#include "tests/support/KapanisKipi.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/datatools/AktarilanTablolar.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace testsupport;

namespace {

struct Kesinti {
    const char* ad;
    const char* adim;     // "temizle" or "geriyukle"
    const char* metin;    // the progress line the process dies at
    int arsivSayisi;      // whole archives in the folder afterwards
};

void PrintTo(const Kesinti& k, std::ostream* os) { *os << k.ad; }

class VeriAraciKesintisi : public ::testing::TestWithParam<Kesinti> {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(data));
        makeCurrentDatabase(yol);
        db::Database vt;
        vt.setParams(embeddedParams(yol));
        vt.connect();
        aktarilanSatirlariEkle(vt);
        for (int i = 1; i <= 3; ++i)
            sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", double(i)}, {"PLAKA", QString("06 KS %1").arg(i)},
                                         {"ARACDURUM", i == 1 ? "I" : "C"}});
        vt.disconnect();
        a.Servis = {QString(), "SYSDBA", "masterkey"};
        a.Veritabani = yol;
        a.Klasor = data + "/YEDEKVERI";
        a.Saat = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 30, 15)); };
    }

    // Runs the step in its own process until it dies at `metin`.
    void kes(const QString& adim, const QString& metin) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The killed process keeps its engine's lock files apart: killed
        // while the engine held a mutex of those files, it would leave it
        // held for every later attachment that shares them. It never has a
        // file open at the same time as this process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIREBIRD_LOCK", dir.file("kilit-kesilen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KESILEN_VERI_ARACI), {adim, yol, a.Klasor, metin});
        ASSERT_TRUE(p.waitForStarted(20000));
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << "the step ended before " << metin.toStdString();
    }

    // Every file of the data folder (but the upgrade log) and of the
    // archive folder, hidden ones too.
    QStringList dosyalar() const {
        QStringList l;
        for (const QString& k : {data, a.Klasor})
            for (const QString& d : QDir(k).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
                if (d != "SqlQuery.Log.txt")
                    l << QDir(data).relativeFilePath(QDir(k).filePath(d));
        return l;
    }

    TempDir dir;
    const QString data = dir.file("Data");
    const QString yol = data + "/VANDREL.FDB";
    TVeriArsivi a;
    const std::vector<int> hepsi = {1, 1, 1, 1, 1, 3, 1, 1, 1, 1};
};

TEST_P(VeriAraciKesintisi, TheNextStartFindsTheDatabaseOnlineWithEveryRowAndNoHalfMadeFile) {
    const Kesinti& c = GetParam();
    if (QString(c.adim) == "geriyukle") {
        // an archive to put back: the data of an emptied period
        a.Temizle({});
        ASSERT_EQ(a.Dosyalar().size(), 1);
        a.Saat = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 31, 0)); };
    }
    kes(c.adim, c.metin);
    // What the crash leaves: the database shut down to one administrator.
    EXPECT_NE(kapanisKipi(yol), 0);

    EXPECT_TRUE(a.KesintidenSonra());
    EXPECT_EQ(kapanisKipi(yol), 0);
    EXPECT_EQ(aktarilanSayilar(yol), hepsi);
    const QStringList arsivler = a.Dosyalar();
    ASSERT_EQ(arsivler.size(), c.arsivSayisi) << arsivler.join(' ').toStdString();
    for (const QString& ad : arsivler) {
        EXPECT_TRUE(ArsivZamani(ad).isValid()) << ad.toStdString();
        EXPECT_EQ(aktarilanSayilar(a.Klasor + '/' + ad), hepsi) << ad.toStdString();
    }
    QStringList beklenen{"VANDREL.FDB"};
    for (const QString& ad : arsivler)
        beklenen << "YEDEKVERI/" + ad;
    EXPECT_EQ(dosyalar(), beklenen);
    // Mended once: the next start has nothing left to do.
    EXPECT_FALSE(a.KesintidenSonra());

    // The tools work again: a new period empties what it should.
    a.Saat = [] { return QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)); };
    a.Temizle({3});
    EXPECT_EQ(aktarilanSayilar(yol), (std::vector<int>{1, 1, 1, 1, 0, 3, 1, 1, 1, 1}));
    EXPECT_EQ(kapanisKipi(yol), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Adimlar, VeriAraciKesintisi,
    ::testing::Values(
        Kesinti{"CleanupKilledWhileItsArchiveIsBackedUp", "temizle", "writing data for table", 0},
        Kesinti{"CleanupKilledWhileItsArchiveIsRestored", "temizle", "restoring data for table", 0},
        Kesinti{"CleanupKilledWhileTheGroupsAreEmptied", "temizle", "DELETE FROM HESAP", 1},
        Kesinti{"PutBackKilledWhileTheCurrentDataIsArchived", "geriyukle", "restoring data for table", 1},
        Kesinti{"PutBackKilledWhileTheArchiveTakesTheLivePlace", "geriyukle", "VANDREL.FDB2", 2}),
    [](const auto& i) { return std::string(i.param.ad); });

// Nothing was cut off: the start changes nothing and leaves no file.
TEST_F(VeriAraciKesintisi, AStartAfterNoInterruptionChangesNothing) {
    EXPECT_FALSE(a.KesintidenSonra());
    EXPECT_EQ(kapanisKipi(yol), 0);
    EXPECT_EQ(dosyalar(), QStringList{"VANDREL.FDB"});
}

// Killed between the two renames that put a fresh file in the live one's
// place: the live file set aside comes back.
TEST_F(VeriAraciKesintisi, ALiveFileSetAsideComesBack) {
    {
        db::Services s(a.Servis);
        s.shutdownDatabase(yol, db::ShutdownMode::Single);
    }
    ASSERT_TRUE(QFile::rename(yol, yol + ".eski"));
    QFile yarim(yol + "2");
    ASSERT_TRUE(yarim.open(QIODevice::WriteOnly));
    yarim.write("yarım");
    yarim.close();

    EXPECT_TRUE(a.KesintidenSonra());
    EXPECT_EQ(kapanisKipi(yol), 0);
    EXPECT_EQ(aktarilanSayilar(yol), hepsi);
    EXPECT_EQ(dosyalar(), QStringList{"VANDREL.FDB"});
}

} // namespace

namespace {

// A database shut down by hand (no step of the program left it so): a
// step is refused with a Turkish message that says how to open it, and
// changes nothing.
TEST_F(VeriAraciKesintisi, ADatabaseShutByHandIsRefusedWithWhatToDo) {
    {
        db::Services s(a.Servis);
        s.shutdownDatabase(yol, db::ShutdownMode::Single);
    }
    ASSERT_TRUE(QFile::remove(db::Services::shutdownMarker(yol)));
    EXPECT_FALSE(a.KesintidenSonra());
    try {
        a.Temizle({3});
        ADD_FAILURE() << "a shut database is refused";
    } catch (const TVeriIslemiHatasi& e) {
        EXPECT_TRUE(e.Mesaj().startsWith(QStringLiteral("Veritabanı bakım için kapatılmış durumda"))) << e.what();
        EXPECT_TRUE(e.Mesaj().contains(QStringLiteral("gfix -online -user SYSDBA -password <yönetici şifresi> ") + yol))
            << e.what();
    }
    EXPECT_NE(kapanisKipi(yol), 0);
    EXPECT_EQ(aktarilanSayilar(yol), hepsi);
    EXPECT_EQ(dosyalar(), QStringList{"VANDREL.FDB"});
}

} // namespace
