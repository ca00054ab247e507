// A restore of a backup folder (the main database and two month picture
// databases) cut off by a crash: the restore runs in a process of its own
// that is killed (SIGKILL) at a chosen step. The next start
// (TVeriArsivi::KesintidenSonra) finds every file online, each with the
// data of one and the same side (all old before the new files were all in
// place, all new after), and no half-made or set-aside file.
#include "records/datatools/VeriArsiviU.h"

#include "data/MVIBYedek.h"
#include "platform/db/DbError.h"
#include "platform/db/Services.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/KapanisKipi.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace testsupport;

namespace {

const QStringList kDosyalar = {"PLAKA_2026_01.FDB", "PLAKA_2026_02.FDB", "VANDREL.FDB"};

// The table that tells old data from new in each file.
QString tablo(const QString& Dosya) { return Dosya == "VANDREL.FDB" ? "ABONE" : "RESIM"; }

struct Kesinti {
    const char* ad;
    const char* metin;    // the progress line the process dies at
    bool yeniVeri;        // every file holds the backup's data afterwards (else the old live data)
};

void PrintTo(const Kesinti& k, std::ostream* os) { *os << k.ad; }

class YedekGeriYuklemeKesintisi : public ::testing::TestWithParam<Kesinti> {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QDir().mkpath(yedek));
        makeCurrentDatabase(data + "/VANDREL.FDB");
        for (const QString& d : kDosyalar.mid(0, 2)) {
            db::ConnectParams p = embeddedParams(data + '/' + d);
            db::Database::create(p);
            db::Database vt;
            vt.setParams(p);
            vt.connect();
            db::Transaction tr(vt);
            tr.start();
            db::Statement(vt, &tr).execute("CREATE TABLE RESIM (N INTEGER, PLAKA VARCHAR(20))");
            tr.commit();
            vt.disconnect();
        }
        // The backup holds one row in each file; the live files get a
        // second one after it was taken.
        satirEkle(1);
        db::Services s(servis);
        for (const QString& d : kDosyalar)
            s.backup(data + '/' + d, yedek + '/' + QString(d).replace(".FDB", ".IBK"));
        s.detach();
        satirEkle(2);
        // A set-aside file of long ago that belongs to no step of the restore.
        QFile eski(data + "/VANDREL.FDB.eski");
        ASSERT_TRUE(eski.open(QIODevice::WriteOnly));
        eski.write("önceki bir kurulumdan");
        eski.close();
        a.Servis = servis;
        a.Veritabani = data + "/VANDREL.FDB";
        a.Klasor = data + "/YEDEKVERI";
    }

    void satirEkle(int n) {
        for (const QString& d : kDosyalar) {
            db::Database vt;
            vt.setParams(embeddedParams(data + '/' + d));
            vt.connect();
            if (d == "VANDREL.FDB")
                sqlSatirEkle(vt, "ABONE", {{"BLABONEKODU", double(n)}, {"ADI", "Şükrü"}, {"PLAKA", "34 AB 1"}});
            else
                sqlSatirEkle(vt, "RESIM", {{"N", n}, {"PLAKA", "06 KS 1"}});
            vt.disconnect();
        }
    }

    // Rows of the telling table of each file of kDosyalar, in that order.
    std::vector<int> sayilar() const {
        std::vector<int> n;
        for (const QString& d : kDosyalar) {
            db::Database vt;
            vt.setParams(embeddedParams(data + '/' + d));
            vt.connect();
            n.push_back(sqlSatirlar(vt, "SELECT COUNT(*) N FROM " + tablo(d)).front().at("N").toInt());
            vt.disconnect();
        }
        return n;
    }

    void kes(const QString& metin) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The killed process keeps its engine's lock files apart: killed
        // while the engine held a mutex of those files, it would leave it
        // held for every later attachment that shares them. It never has a
        // file open at the same time as this process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIREBIRD_LOCK", dir.file("kilit-kesilen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KESILEN_VERI_ARACI), {"yedek", data + "/VANDREL.FDB", yedek, metin});
        ASSERT_TRUE(p.waitForStarted(20000));
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << "the restore ended before " << metin.toStdString();
    }

    // The whole backup restored to its end: every file online with the
    // backup's data, and no stray file.
    void geriYukleyipBak() {
        std::vector<db::RestorePair> ciftler;
        for (const QString& d : kDosyalar)
            ciftler.push_back({yedek + '/' + QString(d).replace(".FDB", ".IBK"), data + '/' + d});
        VeritabanlariniGeriYukle(servis, ciftler);
        EXPECT_EQ(sayilar(), yeniVeri);
        EXPECT_EQ(dosyalar().join(" ").toStdString(), kalanlar.join(" ").toStdString());
        for (const QString& d : kDosyalar)
            EXPECT_EQ(kapanisKipi(data + '/' + d), 0) << d.toStdString();
    }

    QStringList dosyalar() const {
        QStringList l = QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        l.removeAll("SqlQuery.Log.txt");
        return l;
    }

    TempDir dir;
    const QString data = dir.file("Data");
    const QString yedek = dir.file("Yedek/20260305_0930");
    const db::ServiceParams servis{QString(), "SYSDBA", "masterkey"};
    TVeriArsivi a;
    const std::vector<int> eskiVeri = {2, 2, 2}, yeniVeri = {1, 1, 1};
    const QStringList kalanlar = {"PLAKA_2026_01.FDB", "PLAKA_2026_02.FDB", "VANDREL.FDB", "VANDREL.FDB.eski"};
};

TEST_P(YedekGeriYuklemeKesintisi, TheNextStartFindsEveryFileOnlineWithOneSideOfTheDataAndNoStrayFile) {
    const Kesinti& c = GetParam();
    kes(c.metin);
    // What the crash leaves: markers of the step beside the files.
    EXPECT_FALSE(db::Services::interruptedIn(data).isEmpty()) << dosyalar().join(' ').toStdString();

    EXPECT_TRUE(a.KesintidenSonra());
    for (const QString& d : kDosyalar)
        EXPECT_EQ(kapanisKipi(data + '/' + d), 0) << d.toStdString();
    EXPECT_EQ(sayilar(), c.yeniVeri ? yeniVeri : eskiVeri);
    EXPECT_EQ(dosyalar().join(" ").toStdString(), kalanlar.join(" ").toStdString());
    QFile eski(data + "/VANDREL.FDB.eski");
    ASSERT_TRUE(eski.open(QIODevice::ReadOnly));
    EXPECT_EQ(eski.readAll(), QByteArray("önceki bir kurulumdan"));
    eski.close();
    // Mended once: the next start has nothing left to do.
    EXPECT_FALSE(a.KesintidenSonra());

    // The restore works again, to its end.
    geriYukleyipBak();
}

const Kesinti kKesintiler[] = {
    {"KilledWhileTheSecondPictureFileIsRestored", "PLAKA_2026_02.IBK", false},
    {"KilledBeforeTheSecondPictureFileIsShut", "Veritabanı kapatılıyor: PLAKA_2026_02.FDB", false},
    {"KilledBeforeTheMainFileIsShut", "Veritabanı kapatılıyor: VANDREL.FDB", false},
    {"KilledAfterTheFirstPictureFileTookItsPlace", "Yerine konuluyor: PLAKA_2026_02.FDB", false},
    {"KilledBeforeTheMainFileTakesItsPlace", "Yerine konuluyor: VANDREL.FDB", false},
    {"KilledWhileTheOldFilesAreDeleted", "Eski dosya siliniyor: PLAKA_2026_02.FDB", true},
};

INSTANTIATE_TEST_SUITE_P(Adimlar, YedekGeriYuklemeKesintisi, ::testing::ValuesIn(kKesintiler), vaka::Adi());

// A database that was only shut down by the restore (its marker names the
// whole set) is mended from any file of the set: a restore run by hand
// mends the set before it starts.
TEST_F(YedekGeriYuklemeKesintisi, ARestoreAfterAnInterruptedOneMendsTheSetFirst) {
    kes("Yerine konuluyor: VANDREL.FDB");
    geriYukleyipBak();
    EXPECT_FALSE(a.KesintidenSonra());
}

} // namespace
