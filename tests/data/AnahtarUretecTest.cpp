// Key generators behind the rows of their tables (rows put in by hand, a
// database taken over or brought back from an old copy) are moved past the
// largest key, on a real database: when asked, and whenever the database is
// connected.
#include "data/AnahtarUretecU.h"
#include "data/D_GenelU.h"
#include "platform/db/DbError.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <vector>

using namespace testsupport;

namespace {

class AnahtarUretec : public ::testing::Test {
protected:
    qint64 uretec(const char* ad) {
        return dm.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(ad))).toLongLong();
    }
    void uretecKur(const char* ad, qint64 deger) {
        dm.exec(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(QLatin1String(ad)).arg(deger));
    }
    void hareketEkle(qint64 kod) {
        dm.exec(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM) VALUES (%1, '06 EL %1', 'O')").arg(kod));
    }

    ConnectedDataModule dm;
};

struct Durum {
    const char* ad;
    std::vector<qint64> anahtarlar;
    qint64 uretec;
    qint64 sonra;
    bool ilerledi;
};

class AnahtarUretecDurumlari : public AnahtarUretec, public ::testing::WithParamInterface<Durum> {};

TEST_P(AnahtarUretecDurumlari, TheGeneratorEndsAtOrPastTheLargestKeyAndNeverGoesBack) {
    const Durum& d = GetParam();
    for (qint64 k : d.anahtarlar)
        hareketEkle(k);
    uretecKur("HAREKET_GEN", d.uretec);
    EXPECT_EQ(AnahtarUreteciniIlerlet(dm->Vandrel_DB, HareketUreteci), d.ilerledi);
    EXPECT_EQ(uretec("HAREKET_GEN"), d.sonra);
    // Asked again, nothing moves.
    EXPECT_FALSE(AnahtarUreteciniIlerlet(dm->Vandrel_DB, HareketUreteci));
    EXPECT_EQ(uretec("HAREKET_GEN"), d.sonra);
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, AnahtarUretecDurumlari,
    ::testing::Values(Durum{"RowsAboveTheGenerator", {1, 2, 3, 50, 2001102}, 2, 2001102, true},
                      Durum{"OneRowJustAboveTheGenerator", {1, 2, 3}, 2, 3, true},
                      Durum{"GeneratorAtTheLargestKey", {1, 5}, 5, 5, false},
                      Durum{"GeneratorAheadOfTheRows", {1, 2, 3}, 10, 10, false},
                      Durum{"EmptyTable", {}, 7, 7, false}),
    [](const ::testing::TestParamInfo<Durum>& i) { return std::string(i.param.ad); });

// Rows put in by hand while the program was away: the first insert after
// the program connects draws a key past them, in every table it keys.
TEST_F(AnahtarUretec, ConnectingMovesEveryGeneratorBehindItsRowsAndTheNextInsertGoesIn) {
    for (qint64 k : {1, 2, 3, 40})
        hareketEkle(k);
    dm.exec(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, PLAKA) VALUES (9, '06 AB 9')"));
    uretecKur("HAREKET_GEN", 1);
    uretecKur("ABONE_GEN", 0);
    uretecKur("FIS_GEN", 3);  // a receipt number, no table's key: left alone

    dm->Vandrel_DB.forceClose();
    dm->Vandrel_DB.connect();
    EXPECT_EQ(uretec("HAREKET_GEN"), 40);
    EXPECT_EQ(uretec("ABONE_GEN"), 9);
    EXPECT_EQ(uretec("FIS_GEN"), 3);

    db::DataSet& p = dm->PtsHareket_Ds;
    p.open();
    p.insert();
    p.fieldByName(QStringLiteral("PLAKA")).setValue(QStringLiteral("34 YENI 1"));
    p.post();
    EXPECT_EQ(p.fieldByName(QStringLiteral("BLHRKKODU")).asFloat(), 41.0);
}

// A database of an older structure lacks some tables and generators: the
// others are still put right and nothing is thrown.
TEST_F(AnahtarUretec, AMissingTableOrGeneratorIsPassedOver) {
    hareketEkle(12);
    uretecKur("HAREKET_GEN", 0);
    dm.exec(QStringLiteral("DROP SEQUENCE TELEFON_ADRES_GEN"));
    int n = -1;
    EXPECT_NO_THROW(n = AnahtarUretecleriniIlerlet(dm->Vandrel_DB));
    EXPECT_GE(n, 1);
    EXPECT_EQ(uretec("HAREKET_GEN"), 12);
    EXPECT_THROW(AnahtarUreteciniIlerlet(dm->Vandrel_DB, {"TELEFON_ADRES_GEN", "TELEFON_ADRES", "BLKODU"}),
                 db::DbError);
}

} // namespace
