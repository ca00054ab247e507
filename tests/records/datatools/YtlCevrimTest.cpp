// The currency conversion over a real main database with an amount in
// every money column: the rounding of old amounts, one transaction, and
// the marker that refuses a second run.
#include "records/datatools/YtlCevrimU.h"

#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"

#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(YtlTutari, OldAmountsAreDividedInWholeNumbersWithTheChosenRounding) {
    struct Durum {
        double eski;
        int tip, basamak;
        double yeni;
    } durumlar[] = {
        {1250000, 0, 2, 1.25}, {1250000, 1, 2, 1.25}, {1250000, 2, 2, 1.25},
        {4999, 0, 2, 0},       {4999, 1, 2, 0},       {4999, 2, 2, 0.01},
        {5000, 0, 2, 0},       {5001, 0, 2, 0.01},    {15000, 0, 2, 0.02},   // halves to the even neighbour
        {25000, 0, 2, 0.02},   {9999, 1, 2, 0},       {10001, 2, 2, 0.02},
        {-5, 2, 2, 0},         {0, 2, 2, 0},
        {1249999.9999997, 0, 2, 1.25},   // the float noise of a stored amount
        {1249999.9999997, 1, 2, 1.25},
        {2500000, 0, 0, 2},    {3500000, 0, 0, 4},    {123456789, 2, 5, 123.45679},
        {987654321000, 1, 2, 987654.32},
        {1250000, 7, 2, 0},    // no such rounding
    };
    for (const Durum& d : durumlar)
        EXPECT_DOUBLE_EQ(YtlTutari(d.eski, d.tip, d.basamak), d.yeni)
            << d.eski << " tip " << d.tip << " basamak " << d.basamak;
    EXPECT_THROW(YtlTutari(1, 0, 6), std::invalid_argument);
    EXPECT_THROW(YtlTutari(1e19, 0, 2), std::out_of_range);
}

class YtlCevrim : public ::testing::Test {
protected:
    void SetUp() override {
        makeCurrentDatabase(yol);
        vt.setParams(embeddedParams(yol));
        vt.connect();
        // Every money column holds 1,250,000 old lira; the key columns and
        // the other numbers of the rows must stay as they are.
        for (const TParaSutunlari& t : ParaSutunlari()) {
            SqlAlanlar alanlar{{t.Anahtar, 1.0}};
            for (const QString& s : t.Sutunlar)
                alanlar.emplace_back(s, 1250000.0);
            sqlSatirEkle(vt, t.Tablo, alanlar);
        }
        sqlCalistir(vt, "UPDATE AYAR SET BITIS1 = 60, GUN_YUZDE1 = 15, PARASIMGE = 'TL', HASSASIYET = 0");
        sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 2.0}, {"TOPLAMUCRET", 4999.0}, {"ODENEN", -300.0}});
    }

    // Every money column of the first row of each table, and the rest.
    QStringList tutarlar() {
        QStringList l;
        for (const TParaSutunlari& t : ParaSutunlari()) {
            const auto satirlar = sqlSatirlar(
                vt, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(t.Sutunlar.join(','), t.Tablo, t.Anahtar));
            for (const auto& [ad, deger] : satirlar.front())
                l << t.Tablo + '.' + ad + '=' + deger.toString();
        }
        return l;
    }
    QVariant deger(const QString& sql) { return sqlSatirlar(vt, sql).front().begin()->second; }

    TempDir dir;
    const QString yol = dir.file("VANDREL.FDB");
    db::Database vt;
};

TEST_F(YtlCevrim, EveryMoneyColumnIsConvertedOnceAndASecondRunIsRefused) {
    const QStringList once = tutarlar();
    ASSERT_EQ(once.size(), 3 + 30 + 31 + 1 + 3 + 2);
    ASSERT_FALSE(YtlCevrildiMi(vt));

    qint64 son = 0, toplam = 0;
    YtlCevir(vt, 0, 2, [&](qint64 y, qint64 t) {
        son = y;
        toplam = t;
    });
    EXPECT_EQ(son, 7);
    EXPECT_EQ(toplam, 7);
    QStringList beklenen = once;
    beklenen.replaceInStrings("=1250000", "=1.25");
    EXPECT_EQ(tutarlar(), beklenen);
    EXPECT_EQ(deger("SELECT TOPLAMUCRET FROM HAREKET WHERE BLHRKKODU = 2").toDouble(), 0.0);
    EXPECT_EQ(deger("SELECT ODENEN FROM HAREKET WHERE BLHRKKODU = 2").toDouble(), 0.0);
    EXPECT_TRUE(deger("SELECT EKUCRET FROM HAREKET WHERE BLHRKKODU = 2").isNull());
    EXPECT_EQ(deger("SELECT BITIS1 FROM AYAR").toDouble(), 60.0);
    EXPECT_EQ(deger("SELECT GUN_YUZDE1 FROM AYAR").toDouble(), 15.0);
    EXPECT_EQ(deger("SELECT PARABIRIMI || '|' || PARASIMGE || '|' || PARAKUCUKBIRIM || '|' || PARAKUCUKSIMGE || '|' "
                    "|| PARAORAN || '|' || HASSASIYET FROM AYAR")
                  .toString(),
              "Yeni Türk Lirası|YTL|Yeni Kuruş|YKr|1|2");
    EXPECT_TRUE(YtlCevrildiMi(vt));

    // Once more: refused, nothing divided again.
    EXPECT_THROW(YtlCevir(vt, 2, 2), std::runtime_error);
    EXPECT_EQ(tutarlar(), beklenen);
}

TEST_F(YtlCevrim, AnErrorOnTheWayConvertsNothing) {
    const QStringList once = tutarlar();
    // An amount that no whole number holds, in the last table converted.
    sqlCalistir(vt, "UPDATE HESAP SET BORC = 1e20");
    EXPECT_THROW(YtlCevir(vt, 0, 2), std::out_of_range);
    QStringList beklenen = once;
    beklenen.replaceInStrings("HESAP.BORC=1250000", "HESAP.BORC=1e+20");
    EXPECT_EQ(tutarlar(), beklenen);
    EXPECT_EQ(deger("SELECT PARASIMGE FROM AYAR").toString(), "TL");
    EXPECT_FALSE(YtlCevrildiMi(vt));
}

// The settings row is read and written by statements prepared long before
// the conversion widens its currency name column (the data module's): read
// again after it, they read the whole new name and can write a long one,
// instead of failing with "string right truncation".
TEST_F(YtlCevrim, StatementsPreparedBeforeTheConversionReadAndWriteTheLongerCurrencyName) {
    ASSERT_LT(deger("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME"
                    " = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'AYAR' AND RF.RDB$FIELD_NAME = 'PARABIRIMI'")
                  .toInt(),
              16)
        << "a database whose currency name column is narrower than the new name";
    db::Transaction tr(vt);
    db::DataSet ayar(vt, tr, QStringLiteral("Ayar"));
    ayar.setSelectSql(QStringLiteral("SELECT * FROM AYAR"));
    ayar.open();
    ayar.edit();
    ayar.fieldByName(QStringLiteral("PARABIRIMI")).setValue(QStringLiteral("Türk Lirası"));
    ayar.post();   // the update statement is prepared now, for the old width
    tr.commit();
    ayar.close();

    YtlCevir(vt, 0, 2);

    ayar.open();
    EXPECT_EQ(ayar.fieldByName(QStringLiteral("PARABIRIMI")).asString(), QStringLiteral("Yeni Türk Lirası"));
    ayar.edit();
    ayar.fieldByName(QStringLiteral("PARABIRIMI")).setValue(QStringLiteral("Yeni Türk Lirası 20"));
    ayar.post();
    tr.commit();
    ayar.close();
    EXPECT_EQ(deger("SELECT PARABIRIMI FROM AYAR").toString(), QStringLiteral("Yeni Türk Lirası 20"));
}

} // namespace
