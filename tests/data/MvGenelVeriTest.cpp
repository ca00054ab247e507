// Dataset and statement helpers of unit MvGenelU against a real database.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QComboBox>

using namespace testsupport;

namespace {

// Runs the MvGenelU data helpers against a real embedded database through ConnectedDataModule,
// whose dm supplies the connection, the transaction and the shared queries. Before each test the
// fixture inserts four HAREKET rows: codes 1 and 2 share plate 34 AB 12, code 3 has an apostrophe
// and code 4 has Turkish letters. Row 4 has a NULL in TOPLAMUCRET and row 2 a NULL in ODENEN, and
// every expected count below traces back to these rows. itemsOf reads a combo's items back as a
// list. TearDown clears the global CollateAdi, which one test changes.
QStringList itemsOf(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

class MvGenelVeri : public ::testing::Test {
protected:
    void SetUp() override {
        exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, TOPLAMUCRET, ODENEN) VALUES (1, '34 AB 12', 100, 40)");
        exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, TOPLAMUCRET, ODENEN) VALUES (2, '34 AB 12', 50, NULL)");
        exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, TOPLAMUCRET, ODENEN) VALUES (3, '35 O''NEIL', 12.5, 0)");
        exec(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, TOPLAMUCRET, ODENEN) "
                            "VALUES (4, '06 ÇĞ 99', NULL, 20)"));
    }
    void TearDown() override {
        CollateAdi.clear();
    }

    void exec(const QString& sql) { v.exec(sql); }
    QVariant scalar(const QString& sql) { return v.scalar(sql); }
    int count(const QString& where) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE ") + where).toInt();
    }

    ConnectedDataModule v;
    // Declared after v, so the reference binds to a member that is already constructed.
    std::unique_ptr<TD_Genel>& dm = v.dm;
    ui::ScriptedResponder boxes;
};

TEST_F(MvGenelVeri, ConditionsBuiltFromTypedValuesFindTheirRowsAndNothingElse) {
    struct Case {
        const char* collate;
        QString deger;
        int op;
        int rows;
    } cases[] = {
        {"", "34 ab 12", 0, 2},
        {"", "35 o'neil", 0, 1},
        {"", "34", 6, 2},
        {"", "34", 7, 2},
        {"", "'", 8, 1},
        {"", "O'N", 9, 3},
        {"", QStringLiteral("06 ÇĞ 99"), 3, 3},
        {"", "35", 2, 1},
        {"", "x' OR '1'='1", 0, 0},
        {"", "x') OR ('1'='1", 8, 0},
        {"", QStringLiteral("ÇĞ"), 8, 1},
        {"", "", 10, 0},
        {"", "", 11, 4},
        {"PXW_TURK", QStringLiteral("06 çğ 99"), 0, 1},
        {"PXW_TURK", QStringLiteral("çğ"), 8, 1},
        {"PXW_TURK", "34", 6, 2},
    };
    for (const Case& c : cases) {
        CollateAdi = c.collate;
        const QString kosul = QStringLiteral("UPPER(PLAKA) ") + SqlKosulOperator(c.deger, c.op);
        // Traced on the four rows: NOT LIKE 34% keeps rows 3 and 4, a lone apostrophe occurs only
        // in row 3, > 35 matches 35 O'NEIL, the injection texts match nothing and IS NULL finds no
        // plate. With the collation set, the lower-case Turkish letters match row 4.
        EXPECT_EQ(count(kosul), c.rows) << kosul.toStdString();
    }
}

TEST_F(MvGenelVeri, TabloAcOrdersAnEditableDatasetByItsFirstColumnAndAQueryNotAtAll) {
    db::DataSet ds(dm->Vandrel_DB, dm->Vandrel_Tr);
    EXPECT_TRUE(TabloAc(ds, "HAREKET", "ODENEN >= 20", ""));
    // An editable dataset with no order given is sorted by its first column. ODENEN values 40 and
    // 20 leave 2 rows.
    EXPECT_EQ(ds.selectSql(), "SELECT * FROM HAREKET\nWHERE ODENEN >= 20\nORDER BY BLHRKKODU");
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 2);

    EXPECT_TRUE(TabloAc(ds, "HAREKET", "", "PLAKA DESC"));
    EXPECT_EQ(ds.selectSql(), "SELECT * FROM HAREKET\nORDER BY PLAKA DESC");
    // The given order is used as is, so the first record holds the highest plate.
    EXPECT_EQ(ds.fieldByName("PLAKA").asString(), "35 O'NEIL");

    // No rows gives false, but the dataset stays open.
    EXPECT_FALSE(TabloAc(ds, "HAREKET", "BLHRKKODU < 0"));
    EXPECT_TRUE(ds.active());

    db::DataSet q(dm->Vandrel_DB, dm->Vandrel_Tr);
    q.setReadOnly(true);
    EXPECT_TRUE(TabloAc(q, "HAREKET", "", ""));
    // A read-only dataset gets no ORDER BY, and an unknown table throws DbError.
    EXPECT_EQ(q.selectSql(), "SELECT * FROM HAREKET\n");
    EXPECT_THROW(TabloAc(q, "YOK_BOYLE", "", ""), db::DbError);
}

TEST_F(MvGenelVeri, ListeDoldurGivesDistinctValuesOrOrderedRows) {
    QStringList liste{"eski"};
    ListeDoldur("HAREKET", "PLAKA", "", liste, true, "");
    liste.sort();
    // With true, the three distinct plates replace the old content. They are sorted here because
    // no order was requested.
    EXPECT_EQ(liste, (QStringList{QStringLiteral("06 ÇĞ 99"), "34 AB 12", "35 O'NEIL"}));

    liste = QStringList{"eski"};
    ListeDoldur("HAREKET", "PLAKA", "TOPLAMUCRET IS NOT NULL", liste, false, "BLHRKKODU");
    // With false, eski is kept and the rows with non-null TOPLAMUCRET follow in BLHRKKODU order,
    // duplicates included.
    EXPECT_EQ(liste, (QStringList{"eski", "34 AB 12", "34 AB 12", "35 O'NEIL"}));

    ListeDoldur("HAREKET", "TOPLAMUCRET", "BLHRKKODU = 3", liste, true, "");
    // The float value comes back with a decimal comma, and the call with true again replaces the
    // list.
    EXPECT_EQ(liste, QStringList{"12,5"});
    EXPECT_THROW(ListeDoldur("YOK_BOYLE", "A", "", liste), db::DbError);
}

TEST_F(MvGenelVeri, ComboSorguDoldurKeepsTheResultOrder) {
    QComboBox combo;
    combo.addItem("eski");
    // The condition text may carry its own ORDER BY. The old item is cleared and the result order
    // is kept.
    ComboSorguDoldur("HAREKET", "PLAKA", "BLHRKKODU > 1 ORDER BY BLHRKKODU DESC", &combo);
    EXPECT_EQ(itemsOf(combo), (QStringList{QStringLiteral("06 ÇĞ 99"), "35 O'NEIL", "34 AB 12"}));
}

TEST_F(MvGenelVeri, ComboDoldurFillsEveryComboAndTheValuesInParallelThenClosesTheQuery) {
    db::DataSet& q = dm->GenelQ1;
    QComboBox a, b;
    a.addItem("eski");
    QStringList degerler{"eski"};
    ComboDoldur(q, "SELECT PLAKA, BLHRKKODU FROM HAREKET WHERE BLHRKKODU <= 3 ORDER BY BLHRKKODU", {&a, &b},
                &degerler, true);
    // Both combos are cleared and start with an empty item, and degerler receives the second
    // column in parallel. The query is closed afterwards.
    const QStringList plakalar{"", "34 AB 12", "34 AB 12", "35 O'NEIL"};
    EXPECT_EQ(itemsOf(a), plakalar);
    EXPECT_EQ(itemsOf(b), plakalar);
    EXPECT_EQ(degerler, (QStringList{"", "1", "2", "3"}));
    EXPECT_FALSE(q.active());

    // With false no empty item is added, and a null value list is accepted.
    ComboDoldur(q, "SELECT PLAKA FROM HAREKET WHERE BLHRKKODU = 4", {&a}, nullptr, false);
    EXPECT_EQ(itemsOf(a), QStringList{QStringLiteral("06 ÇĞ 99")});
    EXPECT_FALSE(q.active());
}

TEST_F(MvGenelVeri, KayitSayisiSqlCountsWhatTheQueryWouldReturn) {
    db::Transaction islem(dm->Vandrel_DB);
    db::DataSet q(dm->Vandrel_DB, dm->Vandrel_Tr);
    struct Case {
        QString sql;
        QString ifade;
        int expected;
    } cases[] = {
        {"select * from HAREKET\nWHERE ODENEN >= 0\nORDER BY PLAKA", "*", 3},
        {"select PLAKA, SUM(TOPLAMUCRET) from HAREKET\nWHERE BLHRKKODU > 0\nGROUP BY PLAKA\nORDER BY 2\nDESC", "*", 4},
        {"select * from HAREKET\nORDER BY PLAKA DESC", "*", 4},
        {"select * from HAREKET", "ODENEN", 3},
        {"select * from HAREKET\r\nWHERE PLAKA = :PLAKA\r\n", "*", 2},
        {"select * from HAREKET\nWHERE NO_SUCH_COLUMN = 1", "*", -1},
    };
    // This one parameter value serves the :PLAKA case, which counts the 2 rows of that plate.
    q.setParam("PLAKA", "34 AB 12");
    for (const Case& c : cases) {
        // ODENEN >= 0 counts 3 because row 2's NULL fails the test. The ODENEN expression counts
        // its 3 non-null values, and a bad column gives -1 instead of an exception.
        q.setSelectSql(c.sql);
        EXPECT_EQ(KayitSayisiSql(q, islem, "HAREKET", c.ifade), c.expected) << c.sql.toStdString();
        EXPECT_FALSE(islem.active());   // started and committed here
    }
    // A running transaction stays running.
    islem.start();
    q.setSelectSql("select * from HAREKET");
    EXPECT_EQ(KayitSayisiSql(q, islem, "HAREKET"), 4);
    EXPECT_TRUE(islem.active());
    islem.commit();
}

TEST_F(MvGenelVeri, SqlCalistirReturnsColumnZeroOfASelectAndCommitsWhenAsked) {
    db::Transaction islem(dm->Vandrel_DB);
    QString sonuc;
    // The result is the text of column zero. A max over no rows gives NULL, so the default yok
    // comes back, and 12.5 reads as 12,5.
    SqlCalistir(islem, "SELECT COUNT(*) FROM HAREKET", true, false, "yok", sonuc);
    EXPECT_EQ(sonuc, "4");
    SqlCalistir(islem, "select max(ODENEN) from HAREKET where PLAKA = 'YOK'", true, false, "yok", sonuc);
    EXPECT_EQ(sonuc, "yok");
    SqlCalistir(islem, "SELECT TOPLAMUCRET FROM HAREKET WHERE BLHRKKODU = 3", false, false, "", sonuc);
    EXPECT_EQ(sonuc, "12,5");

    SqlCalistir(islem, "UPDATE HAREKET SET ACIKLA = 'a' WHERE BLHRKKODU = 1", true, false, "yok", sonuc);
    EXPECT_EQ(sonuc, "-1");
    // An UPDATE yields -1, and without a commit the change is not seen through v.scalar.
    EXPECT_TRUE(scalar("SELECT ACIKLA FROM HAREKET WHERE BLHRKKODU = 1").isNull());
    SqlCalistir(islem, "UPDATE HAREKET SET ACIKLA = 'b' WHERE BLHRKKODU = 1", true, true, "yok", sonuc);
    EXPECT_EQ(scalar("SELECT ACIKLA FROM HAREKET WHERE BLHRKKODU = 1").toString(), "b");
    // The transaction is still active after the committed update.
    EXPECT_TRUE(islem.active());

    EXPECT_THROW(SqlCalistir(islem, "SELECT * FROM YOK_BOYLE", true, false, "", sonuc), db::DbError);
    // A failing statement throws DbError and still leaves -1 in sonuc.
    EXPECT_EQ(sonuc, "-1");
    islem.rollback();
}

TEST_F(MvGenelVeri, SqlCalistirConnectsTheDatabaseWhenNeeded) {
    db::Database vt;
    // A fresh database object on the same file starts unconnected, and SqlCalistir connects it.
    vt.setParams(embeddedParams(v.dbPath));
    db::Transaction islem(vt);
    QString sonuc;
    SqlCalistir(islem, "SELECT COUNT(*) FROM HAREKET", true, false, "", sonuc);
    EXPECT_EQ(sonuc, "4");
    EXPECT_TRUE(vt.connected());
    islem.commit();
    vt.disconnect();
}

TEST_F(MvGenelVeri, SorguAcFetchesEveryRowAndSorguYenidenAcOnlyTheFirst) {
    db::DataSet q(dm->Vandrel_DB, dm->Vandrel_Tr);
    q.setReadOnly(true);
    EXPECT_TRUE(SorguAc(q, "SELECT * FROM HAREKET ORDER BY BLHRKKODU"));
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_TRUE(SorguYenidenAc(q, "SELECT * FROM HAREKET WHERE BLHRKKODU > 1 ORDER BY BLHRKKODU"));
    EXPECT_FALSE(q.allFetched());
    // SorguYenidenAc leaves rows unfetched and is positioned on code 2. Empty results give false,
    // and the dataset stays active.
    EXPECT_EQ(q.fieldByName("BLHRKKODU").asInteger(), 2);
    EXPECT_FALSE(SorguAc(q, "SELECT * FROM HAREKET WHERE BLHRKKODU < 0"));
    EXPECT_FALSE(SorguYenidenAc(q, "SELECT * FROM HAREKET WHERE BLHRKKODU < 0"));
    EXPECT_TRUE(q.active());
}

TEST_F(MvGenelVeri, ParametreIleAcGivesTheValuesByPosition) {
    db::DataSet ds(dm->Vandrel_DB, dm->Vandrel_Tr);
    ds.setSelectSql("SELECT * FROM HAREKET WHERE PLAKA = :PLAKA AND COALESCE(ODENEN, 0) >= :EN_AZ "
                    "ORDER BY BLHRKKODU");
    // The values bind by position to :PLAKA and :EN_AZ. COALESCE turns row 2's NULL into 0, so 34
    // AB 12 gives 2 rows at 0 and 1 row at 10.
    EXPECT_TRUE(ParametreIleAc(ds, {"34 AB 12", 0}));
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_TRUE(ParametreIleAc(ds, {"34 AB 12", 10}));
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_TRUE(ParametreIleAc(ds, {"35 O'NEIL", 0}));
    EXPECT_EQ(ds.fieldByName("BLHRKKODU").asInteger(), 3);
    // An injection text bound as a value matches no plate, and three values for two parameters
    // throw DbError.
    EXPECT_FALSE(ParametreIleAc(ds, {"x' OR '1'='1", 0}));
    EXPECT_THROW(ParametreIleAc(ds, {"a", 1, 2}), db::DbError);

    // A name used twice is one parameter.
    ds.setSelectSql("SELECT * FROM HAREKET WHERE PLAKA = :P OR HAREKETKODU = :P");
    EXPECT_TRUE(ParametreIleAc(ds, {"34 AB 12"}));
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST(MvGenelKayit, KayitKopyalaCopiesSameNamedFieldsExceptTheExcludedOnes) {
    db::MemTable kaynak, hedef;
    for (const char* ad : {"KOD", "PLAKA", "TUTAR", "HESAP"})
        kaynak.addField(ad, ad == QString("PLAKA") ? db::FieldType::String : db::FieldType::Float, 15);
    hedef.addField("KOD", db::FieldType::Float);
    hedef.addField("PLAKA", db::FieldType::String, 15);
    hedef.addField("ACIKLAMA", db::FieldType::String, 15);
    hedef.addField("HESAP", db::FieldType::Float, 0, true);
    hedef.onCalcFields = [](db::DataSetBase& d) { d.fieldByName("HESAP").setValue(1); };
    kaynak.open();
    hedef.open();
    kaynak.append();
    kaynak.fieldByName("KOD").setValue(7);
    kaynak.fieldByName("PLAKA").setValue("34 AB 12");
    kaynak.fieldByName("TUTAR").setValue(12.5);
    kaynak.fieldByName("HESAP").setValue(5);
    kaynak.post();

    // Not in edit or insert state: nothing is copied.
    hedef.append();
    hedef.fieldByName("ACIKLAMA").setValue("not");
    hedef.post();
    KayitKopyala(kaynak, hedef, {});
    EXPECT_TRUE(hedef.fieldByName("PLAKA").isNull());

    hedef.edit();
    // The exclusion list matches names ignoring case, so kod keeps KOD out. ACIKLAMA has no source
    // field and keeps its value.
    KayitKopyala(kaynak, hedef, {"kod"});
    EXPECT_TRUE(hedef.fieldByName("KOD").isNull());
    EXPECT_EQ(hedef.fieldByName("PLAKA").asString(), "34 AB 12");
    EXPECT_EQ(hedef.fieldByName("ACIKLAMA").asString(), "not");
    hedef.post();

    // AlanVarMi also ignores case, and after post the dataset is no longer in edit state.
    EXPECT_TRUE(AlanVarMi(hedef, "plaka"));
    EXPECT_FALSE(AlanVarMi(hedef, "TUTAR"));
    EXPECT_FALSE(DuzenlemedeMi(hedef));
}

} // namespace
