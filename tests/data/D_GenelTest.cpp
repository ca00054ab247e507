/*
 * Exercises the data module through a fixture that connects it to a test database, with a scripted
 * responder that records every message box instead of showing it. Most tests call a module method
 * and then check the result twice: once through the module, and once through the fixture's scalar
 * reads, which the tests treat as another transaction that sees only committed work. SetUp fixes
 * the program date and the staff name, which the tariff dates and the rights messages are built
 * from. The last test builds the module twice on its own to show that saved exit readings come
 * back at the next start.
 */
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/Counters.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace testsupport;

namespace {

class DataModule : public ::testing::Test {
protected:
    void SetUp() override {
        // AyarKontrol dates the second tariff one year before this date, so the tariff test
        // expects 2024-06-15.
        ProgramTarihi = QDate(2025, 6, 15);
        // The rights messages quote the first and last name joined by one space.
        PersonelAdi = QString::fromUtf8("Ayşe");
        PersonelSoyadi = QString::fromUtf8("Yılmaz");
    }

    // Reads one value through the fixture's own connection; the tests use it to see what other
    // transactions see.
    QVariant scalar(const QString& sql) { return dm.scalar(sql); }

    ConnectedDataModule dm;
    // Holds scripted answers for message boxes; each box shown is recorded with its caption and
    // text, so the tests can count and inspect them.
    ui::ScriptedResponder boxes;
};

TEST_F(DataModule, NewKoduDrawsReadsAndAdvancesGenerators) {
    // A step of 0 reads the generator, and a positive step advances it and returns the new value:
    // 0, then 1, 2, a read of 2, and 2 + 10 = 12.
    EXPECT_EQ(dm->NewKodu(0, "HAREKET_GEN"), 0);
    EXPECT_EQ(dm->NewKodu(1, "HAREKET_GEN"), 1);
    EXPECT_EQ(dm->NewKodu(1, "HAREKET_GEN"), 2);
    EXPECT_EQ(dm->NewKodu(0, "HAREKET_GEN"), 2);   // reading does not advance
    EXPECT_EQ(dm->NewKodu(10, "HAREKET_GEN"), 12);
    // An unknown generator, or a name with more SQL text after it, gives -1 instead of a value.
    EXPECT_EQ(dm->NewKodu(1, "NO_SUCH_GEN"), -1);
    EXPECT_EQ(dm->NewKodu(1, "HAREKET_GEN, 1) FROM RDB$DATABASE --"), -1);
    // When the method had to start its own transaction, that transaction is not left running
    // afterwards.
    EXPECT_FALSE(dm->NewKodu_Tr.active());

    // A transaction that was already running stays open.
    dm->NewKodu_Tr.start();
    EXPECT_EQ(dm->NewKodu(1, "FIS_GEN"), 1);
    EXPECT_TRUE(dm->NewKodu_Tr.active());
    dm->NewKodu_Tr.commit();
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(DataModule, KeyDrawsNeedNoCommitAndNoNewPrepare) {
    EXPECT_EQ(dm->NewKodu(1, "HAREKET_GEN"), 1);
    // Counts are taken after the first draw, so only the next two draws are measured: one execute
    // each, with no prepare and no commit.
    const db::CallCounts before = db::callCounts();
    EXPECT_EQ(dm->NewKodu(1, "HAREKET_GEN"), 2);
    EXPECT_EQ(dm->NewKodu(1, "HAREKET_GEN"), 3);
    const db::CallCounts used = db::callCounts() - before;
    EXPECT_EQ(used.commits, 0u);
    EXPECT_EQ(used.prepares, 0u);
    EXPECT_EQ(used.executes, 2u);
    // The drawn values are taken at once for every other attachment.
    EXPECT_EQ(scalar("SELECT GEN_ID(HAREKET_GEN, 1) FROM RDB$DATABASE").toInt(), 4);
    EXPECT_EQ(dm->NewKodu(1, "HAREKET_GEN"), 5);
    // A count sees what another transaction committed in between.
    EXPECT_EQ(dm->KayitSayisi("AYAR", "*", ""), 0);
    {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.execute("INSERT INTO AYAR (BLAYARKODU) VALUES (1)");
        tr.commit();
    }
    EXPECT_EQ(dm->KayitSayisi("AYAR", "*", ""), 1);
    // After a new attachment the draw is prepared again.
    dm->Vandrel_DB.disconnect();
    dm->Vandrel_DB.connect();
    // The generator keeps counting across the new attachment, going from 5 to 6; only the draw
    // statement has to be prepared again.
    EXPECT_EQ(dm->NewKodu(1, "HAREKET_GEN"), 6);
}

TEST_F(DataModule, KayitSayisiCountsNonNullValuesUnderTheCondition) {
    EXPECT_EQ(dm->KayitSayisi("HAREKET", "*", ""), 0);
    dm->AyarKontrol();
    // After AyarKontrol there are two tariff rows, one with BLMASKODU 0 and one with 1, so the
    // condition keeps one of them.
    EXPECT_EQ(dm->KayitSayisi("AYARUCRET", "BLUCRKODU", "WHERE BLMASKODU > 0"), 1);
    // Only the dated tariff has TARIFE_TARIHI, so counting that column skips the null in the
    // standard row.
    EXPECT_EQ(dm->KayitSayisi("AYARUCRET", "TARIFE_TARIHI", ""), 1);
    // An error, here an unknown table, gives -1 rather than a count.
    EXPECT_EQ(dm->KayitSayisi("NO_SUCH_TABLE", "*", ""), -1);
}

TEST_F(DataModule, RightsCheckRefusesWithTheUsersNameAndTheOperation) {
    struct Case {
        bool admin;
        QStringList rights;
        int tip;
        bool expected;
        QString message;   // empty: no box
    } cases[] = {
        {true, {}, 3, true, ""},
        {false, {"ABONEDUZENLE"}, 3, true, ""},
        {false, {"aboneduzenle"}, 3, true, ""},
        {false, {}, 1, false, QString::fromUtf8("Kullanıcı : Ayşe Yılmaz\r\nKayıt eklemek için yetkiniz yok.")},
        {false, {}, 2, false, QString::fromUtf8("Kullanıcı : Ayşe Yılmaz\r\nKayıt silmek için yetkiniz yok.")},
        {false, {}, 3, false, QString::fromUtf8("Kullanıcı : Ayşe Yılmaz\r\nKayıt düzenlemek için yetkiniz yok.")},
        {false, {"ABONEEKLE"}, 4, false, QString::fromUtf8("Kullanıcı : Ayşe Yılmaz\r\nBu işlemi yapmak için yetkiniz yok.")},
        {false, {}, 5, false, ""},
    };
    // The admin flag and the right list are globals the module reads, so each case sets both and
    // starts from an empty box record.
    for (const Case& c : cases) {
        boxes.clear();
        YetkiliGiris = c.admin;
        YetkiListesi = c.rights;
        // Type 1 is add, 2 delete and 3 edit. An administrator passes, and holding the right named
        // by the second argument passes in any letter case. Type 4 refuses with a general message
        // even when the user holds another right, and type 5 refuses without a box.
        EXPECT_EQ(dm->DataSetYetkiKontrol(c.tip, "ABONEDUZENLE"), c.expected) << c.tip;
        if (c.message.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0) << c.tip;
        } else {
            ASSERT_EQ(boxes.count(), 1) << c.tip;
            EXPECT_EQ(boxes.last().caption, "Bilgi");
            EXPECT_EQ(boxes.last().text, c.message);
        }
    }
}

TEST_F(DataModule, AyarKontrolMakesTheFirstSettingsRowAndTheStandardTariffOnce) {
    // The first call on an empty database writes one settings row with precision 0 and its
    // defaults, plus two tariff rows.
    dm->AyarKontrol();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AYAR").toInt(), 1);
    EXPECT_EQ(scalar("SELECT HASSASIYET FROM AYAR").toInt(), 0);
    EXPECT_EQ(scalar("SELECT PARABIRIMI FROM AYAR").toString(), QString::fromUtf8("Türk Lirası"));
    EXPECT_EQ(scalar("SELECT FISBASAMAKSAYI FROM AYAR").toString(), QString::fromUtf8("8 Basamağa tamamla"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AYARUCRET").toInt(), 2);
    EXPECT_EQ(scalar("SELECT TANIMI FROM AYARUCRET WHERE BLMASKODU = 0").toString(), "Standart");
    EXPECT_EQ(scalar("SELECT BLUCRKODU FROM AYARUCRET WHERE BLMASKODU = 0").toInt(), 1);
    // The dated version: one generator value skipped, one year back.
    EXPECT_EQ(scalar("SELECT BLUCRKODU FROM AYARUCRET WHERE BLMASKODU = 1").toInt(), 3);
    // 2025-06-15, the program date, minus one year gives 2024-06-15.
    EXPECT_EQ(scalar("SELECT TARIFE_TARIHI FROM AYARUCRET WHERE BLMASKODU = 1").toDate(), QDate(2024, 6, 15));
    // With precision 0 the money format has no decimals. It is copied into the display and edit
    // formats of money fields, while ODENEN in HareketAra_Ds keeps an empty edit format.
    EXPECT_EQ(ParaFormati, ",0.;-,0.");
    EXPECT_EQ(dm->Hareket_Ds.props("TOPLAMUCRET").displayFormat, ",0.;-,0.");
    EXPECT_EQ(dm->Ayar_Ds.props("ABONELIKUCRETI").editFormat, ",0.;-,0.");
    EXPECT_EQ(dm->HareketAra_Ds.props("ODENEN").editFormat, "");

    // A second call finds both tables filled and adds nothing. The generator still reads 3, so no
    // key is drawn either.
    dm->AyarKontrol();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AYAR").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AYARUCRET").toInt(), 2);
    EXPECT_EQ(dm->NewKodu(0, "AYARUCRET_GEN"), 3);
}

TEST_F(DataModule, AKeyThatCannotBeDrawnStopsThePostWithAMessage) {
    dm->BariyerLog_Ds.open();
    dm->BariyerLog_Ds.append();
    db::Field& key = dm->BariyerLog_Ds.fieldByName("BLKODU");
    // A failed draw shows one box naming the generator and throws SilentAbort, which stops the
    // post without a second message; the key field stays null.
    EXPECT_THROW(dm->AnahtarDoldur(key, "NO_SUCH_GEN"), ui::SilentAbort);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains("NO_SUCH_GEN"));
    EXPECT_TRUE(key.isNull());
    // Cancelling the append leaves no row in the table.
    dm->BariyerLog_Ds.cancel();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BARIYERLOG").toInt(), 0);
}

TEST_F(DataModule, SharedDatasetsCommitTheirPostsAtOnce) {
    dm->AyarKontrol();
    dm->BariyerLog_Ds.open();
    dm->BariyerLog_Ds.append();
    dm->BariyerLog_Ds.fieldByName("ACIKLAMA").setValue(QString::fromUtf8("Bariyer açıldı"));
    dm->BariyerLog_Ds.post();
    EXPECT_EQ(dm->BariyerLog_Ds.fieldByName("BLKODU").asInteger(), 1);
    // Another transaction sees the row: it was committed.
    EXPECT_EQ(scalar("SELECT ACIKLAMA FROM BARIYERLOG").toString(), QString::fromUtf8("Bariyer açıldı"));
    // The commit after the post leaves the dataset open.
    EXPECT_TRUE(dm->BariyerLog_Ds.active());
}

TEST_F(DataModule, RefreshKeepsTheCurrentRecordAndRunsAfterScrollOnce) {
    // Three customers are inserted, each committed in its own transaction, before the dataset
    // opens so that it sees all of them.
    for (int i = 1; i <= 3; ++i) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.prepare("INSERT INTO ABONE (BLABONEKODU, ADI, PLAKA) VALUES (?, ?, ?)");
        st.setParam(0, i);
        st.setParam(1, QString("Abone %1").arg(i));
        st.setParam(2, QString("34 AB %1").arg(i));
        st.execute();
        tr.commit();
    }
    // A detail reload as the record rules do it: skipped while a refresh runs.
    int reloads = 0;
    dm->Abone_Ds.open();
    dm->Abone_Ds.afterScroll = [&](db::DataSetBase&) {
        if (!dm->Yenileniyor()) ++reloads;
    };
    // Locating also scrolls, so the count is reset afterwards to measure the refresh alone.
    ASSERT_TRUE(dm->Abone_Ds.locate("BLABONEKODU", 2));
    reloads = 0;
    dm->Abone_Ds.refresh();
    EXPECT_EQ(dm->Abone_Ds.fieldByName("ADI").asString(), "Abone 2");
    // Any scroll made while the refresh runs sees Yenileniyor() as true and is not counted. One
    // counted scroll remains, on customer 2, and the flag is cleared afterwards.
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(dm->Yenileniyor());
    reloads = 0;
    // DataSetYenile gives the same result as refresh: the same record and one counted scroll.
    dm->DataSetYenile(dm->Abone_Ds);
    EXPECT_EQ(dm->Abone_Ds.fieldByName("ADI").asString(), "Abone 2");
    EXPECT_EQ(reloads, 1);
}

TEST_F(DataModule, ServerTimeComesFromTheDatabase) {
    const QDateTime t = dm->SunucuZamani();
    // The server clock may differ a little from the local one, so a gap of up to two minutes
    // either way passes.
    EXPECT_LT(std::llabs(t.secsTo(QDateTime::currentDateTime())), 120);
}

TEST(DataModuleStart, PlateExitReadingsComeBackFromTheTempFile) {
    // Provides the program folder both modules use, so the second start finds the file the first
    // one wrote.
    TempProgramFolder home;
    {
        TD_Genel dm;
        EXPECT_TRUE(dm.GPtsCikis_Ds.active());
        EXPECT_TRUE(dm.GPtsCikis_Ds.isEmpty());
        EXPECT_TRUE(dm.Rx_T.active());
        dm.GPtsCikis_Ds.append();
        dm.GPtsCikis_Ds.fieldByName("ZAMAN").setValue(QDateTime(QDate(2025, 1, 2), QTime(10, 11, 12)));
        dm.GPtsCikis_Ds.fieldByName("PLAKA").setValue(QString::fromUtf8("34 ŞĞ 12"));
        dm.GPtsCikis_Ds.fieldByName("RESIMDOSYA").setValue("a.jpg");
        dm.GPtsCikis_Ds.post();
        // The reading is written into TEMP inside the block, before the first module is destroyed.
        MemDataIniKaydet(dm.GPtsCikis_Ds, TempDizini() + "tempcikis.dat");
    }
    // The new module fills the plate exit dataset from that file while it is being built. The
    // plate with Turkish letters and the timestamp, to the second, come back unchanged.
    TD_Genel dm;
    ASSERT_EQ(dm.GPtsCikis_Ds.recordCount(), 1);
    EXPECT_EQ(dm.GPtsCikis_Ds.fieldByName("PLAKA").asString(), QString::fromUtf8("34 ŞĞ 12"));
    EXPECT_EQ(dm.GPtsCikis_Ds.fieldByName("ZAMAN").asDateTime(), QDateTime(QDate(2025, 1, 2), QTime(10, 11, 12)));
}

} // namespace
