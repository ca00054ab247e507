// The hard commit of the shared transactions at a quiet moment: the engine's
// oldest active transaction moves on, open datasets stay on their record
// with their rows and without dataset events, nothing happens while a
// dataset is being edited, and a dataset that cannot be reopened is closed
// and reported.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <QTime>

#include <optional>

using namespace testsupport;

namespace {

// Counts what views and handlers of a dataset hear.
struct Dinleyici : db::DataSetObserver {
    int sifirlama = 0;
    void dataSetReset() override { ++sifirlama; }
};

class IslemBitir : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramTarihi = QDate(2025, 6, 15);
        ProgramSaati = QTime(9, 0);
        KullaniciAdi = QStringLiteral("SYSDBA");
        YetkiliGiris = true;
    }
    void TearDown() override { KullaniciAdi.clear(); }

    // `n` vehicles inside, entered a minute apart, keys 1..n.
    void araclar(int n) {
        for (int i = 1; i <= n; ++i)
            sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("HAREKET"),
                         {{"BLHRKKODU", double(i)},
                          {"PLAKA", QStringLiteral("34 AB %1").arg(i)},
                          {"GIRISTARIHI", QDate(2025, 6, 15)},
                          {"GIRISSAATI", QTime(6, 0).addSecs(60 * i)},
                          {"ARACDURUM", QStringLiteral("I")},
                          {"GIREN", QStringLiteral("SYSDBA")},
                          {"UCR_TURU", 0.0}});
        dm.exec(QStringLiteral("SET GENERATOR HAREKET_GEN TO 1000"));
    }

    // The number of the transaction a statement in `tr` runs in.
    qint64 islemNo(db::Transaction& tr) {
        db::Statement q(dm->Vandrel_DB, &tr);
        q.execute(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
        q.fetch();
        const qint64 no = q.value(0).toLongLong();
        q.close();
        return no;
    }
    // The engine's oldest active transaction, as a fresh transaction sees it.
    qint64 enEskiEtkin() { return dm.scalar(QStringLiteral("SELECT MON$OLDEST_ACTIVE FROM MON$DATABASE")).toLongLong(); }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

TEST_F(IslemBitir, OldestActiveMovesOnAndDatasetsStayOnTheirRecordWithTheirRows) {
    araclar(120);
    TD_Genel& v = *dm;
    db::DataSet& h = v.Hareket_Ds;
    h.open();
    h.fetchMore(59);
    h.setRecNo(57);
    const QVariant anahtar = h.fieldByName("BLHRKKODU").value();
    ASSERT_EQ(anahtar.toInt(), 58);
    const int satirlar = h.recordCount();
    ASSERT_EQ(satirlar, 60);
    v.AyarKontrol();   // the settings row and the tariffs open as well
    v.PtsHareket_Ds.open();
    v.PtsHareket_Ds.append();
    v.PtsHareket_Ds.fieldByName("PLAKA").setValue(QStringLiteral("06 PTS 1"));
    v.PtsHareket_Ds.post();   // the plate transaction has written something

    int olay = 0;
    auto say = [&olay](db::DataSetBase::Handler& isleyici) {
        isleyici = [&olay, eski = isleyici](db::DataSetBase& d) {
            ++olay;
            if (eski) eski(d);
        };
    };
    for (db::DataSetBase::Handler* ha : {&h.afterScroll, &h.beforeScroll, &h.afterOpen, &h.beforeOpen,
                                         &h.beforeClose, &h.afterClose, &v.Ayar_Ds.afterOpen, &v.QTarife.afterOpen,
                                         &v.QTarife.afterScroll})
        say(*ha);
    Dinleyici gorunum;
    h.addObserver(&gorunum);

    const qint64 ortak = islemNo(v.Vandrel_Tr);
    const qint64 plaka = islemNo(v.PtsHareket_Tr);
    ASSERT_LE(enEskiEtkin(), std::min(ortak, plaka));

    ASSERT_TRUE(v.SessizAndaIslemleriBitir());

    EXPECT_GT(enEskiEtkin(), std::max(ortak, plaka));
    EXPECT_GT(islemNo(v.Vandrel_Tr), ortak);
    EXPECT_TRUE(h.active());
    EXPECT_EQ(h.state(), db::DataSetState::Browse);
    EXPECT_EQ(h.recNo(), 57);
    EXPECT_EQ(h.fieldByName("BLHRKKODU").value(), anahtar);
    EXPECT_EQ(h.recordCount(), satirlar);
    EXPECT_EQ(olay, 0);
    EXPECT_EQ(gorunum.sifirlama, 1);
    EXPECT_TRUE(v.Ayar_Ds.active());
    EXPECT_EQ(v.Ayar_Ds.recordCount(), 1);
    EXPECT_TRUE(v.QTarife.active());
    EXPECT_TRUE(v.PtsHareket_Ds.active());

    // The reopened cursor goes on fetching, and editing goes on as before.
    h.fetchAll();
    EXPECT_EQ(h.recordCount(), 120);
    ASSERT_TRUE(h.locate("BLHRKKODU", 58));
    h.edit();
    h.fieldByName("ACIKLA").setValue(QStringLiteral("sonra"));
    h.post();
    EXPECT_EQ(dm.scalar("SELECT ACIKLA FROM HAREKET WHERE BLHRKKODU=58").toString(), "sonra");
    EXPECT_EQ(kutular.count(), 0);
    h.removeObserver(&gorunum);
}

TEST_F(IslemBitir, ARecordThatWentAwayLeavesTheDatasetOnTheSameRowNumber) {
    araclar(5);
    db::DataSet& h = dm->Hareket_Ds;
    h.open();
    h.setRecNo(2);
    dm.exec("UPDATE HAREKET SET ARACDURUM='O' WHERE BLHRKKODU=3");   // left at another workstation
    ASSERT_TRUE(dm->SessizAndaIslemleriBitir());
    EXPECT_EQ(h.recordCount(), 4);
    EXPECT_EQ(h.recNo(), 2);
    EXPECT_EQ(h.fieldByName("BLHRKKODU").asInteger(), 4);
}

// An edit or an insert on any dataset of the shared transactions, or of a
// transaction of its own, keeps every transaction as it is.
struct DuzenlemeDurumu {
    const char* ad;
    bool ptsIslemi;   // the dataset with a transaction of its own
    bool ekle;
};

class IslemBitirDuzenlemede : public IslemBitir, public ::testing::WithParamInterface<DuzenlemeDurumu> {};

TEST_P(IslemBitirDuzenlemede, NothingHappensWhileADatasetIsEdited) {
    const DuzenlemeDurumu d = GetParam();
    araclar(3);
    TD_Genel& v = *dm;
    v.Hareket_Ds.open();
    v.Hareket_Ds.setRecNo(1);
    db::DataSet& ds = d.ptsIslemi ? v.PtsHareket_Ds : v.Hareket_Ds;
    if (d.ptsIslemi)
        ds.open();
    if (d.ekle)
        ds.append();
    else
        ds.edit();
    ds.fieldByName("PLAKA").setValue(QStringLiteral("34 YENI 1"));
    const qint64 ortak = islemNo(v.Vandrel_Tr);
    const qint64 kendi = islemNo(ds.transaction());

    EXPECT_FALSE(v.SessizAndaIslemleriBitir());
    EXPECT_EQ(islemNo(v.Vandrel_Tr), ortak);
    EXPECT_EQ(islemNo(ds.transaction()), kendi);
    EXPECT_TRUE(ds.editing());
    EXPECT_EQ(ds.fieldByName("PLAKA").asString(), "34 YENI 1");

    ds.cancel();
    EXPECT_TRUE(v.SessizAndaIslemleriBitir());
    EXPECT_GT(islemNo(v.Vandrel_Tr), ortak);
}

INSTANTIATE_TEST_SUITE_P(, IslemBitirDuzenlemede,
                         ::testing::Values(DuzenlemeDurumu{"OrtakDuzenleme", false, false},
                                           DuzenlemeDurumu{"OrtakEkleme", false, true},
                                           DuzenlemeDurumu{"PlakaEkleme", true, true}),
                         [](const auto& i) { return std::string(i.param.ad); });

// Routines that let events run while they work: a walk over a dataset with
// its controls disabled, and the upgrade after a connect.
TEST_F(IslemBitir, NothingHappensWhileADatasetIsWalkedOrTheUpgradeRuns) {
    araclar(3);
    TD_Genel& v = *dm;
    v.Hareket_Ds.open();
    const qint64 ortak = islemNo(v.Vandrel_Tr);
    v.Hareket_Ds.disableControls();
    EXPECT_FALSE(v.SessizAndaIslemleriBitir());
    EXPECT_EQ(islemNo(v.Vandrel_Tr), ortak);
    v.Hareket_Ds.enableControls();

    std::optional<bool> guncellemede;
    v.YapiKontrolu = [&] { guncellemede = v.SessizAndaIslemleriBitir(); };
    v.Vandrel_DB.disconnect();
    v.Vandrel_DB.connect();
    v.YapiKontrolu = nullptr;
    ASSERT_TRUE(guncellemede.has_value());
    EXPECT_FALSE(*guncellemede);
    EXPECT_TRUE(v.SessizAndaIslemleriBitir());
}

TEST_F(IslemBitir, ADatasetThatCannotBeReopenedIsClosedAndReported) {
    araclar(2);
    dm.exec("CREATE TABLE BOLEN_T (BOLEN INTEGER)");
    dm.exec("INSERT INTO BOLEN_T VALUES (1)");
    TD_Genel& v = *dm;
    v.Hareket_Ds.open();
    v.Hareket_Ds.last();
    db::DataSet oran(v.Vandrel_DB, v.Vandrel_Tr, "Oran_Ds");
    oran.setSelectSql("SELECT BLHRKKODU, 100 / (SELECT BOLEN FROM BOLEN_T) ORAN FROM HAREKET");
    oran.open();
    ASSERT_EQ(oran.fieldByName("ORAN").asInteger(), 100);
    v.AboneGiris_Ds.open();   // a transaction dealt with after the failing one
    const qint64 ortak = islemNo(v.Vandrel_Tr);
    const qint64 abone = islemNo(v.AboneGiris_Tr);
    dm.exec("UPDATE BOLEN_T SET BOLEN = 0");

    EXPECT_THROW(v.SessizAndaIslemleriBitir(), db::DbError);
    EXPECT_FALSE(oran.active());
    // The rest went on: committed and reopened.
    EXPECT_GT(enEskiEtkin(), std::max(ortak, abone));
    EXPECT_TRUE(v.Hareket_Ds.active());
    EXPECT_EQ(v.Hareket_Ds.fieldByName("BLHRKKODU").asInteger(), 2);
    EXPECT_TRUE(v.AboneGiris_Ds.active());
    EXPECT_GT(islemNo(v.AboneGiris_Tr), abone);

    // With the dataset closed the next quiet moment runs clean.
    EXPECT_TRUE(v.SessizAndaIslemleriBitir());
}

} // namespace
