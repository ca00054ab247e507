// Filter conditions run against a real database: each returns the rows a
// user expects, Turkish letters and apostrophes included, and typed text
// never changes the statement.
#include "components/ListeFormAraclari.h"
#include "components/MvFiltreCalcEdit.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreEdit.h"
#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/FiltreSonucu.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace testsupport;

namespace {

// Each test gets its own ConnectedDataModule, and SetUp fills ABONE with the same four rows, so
// the cases below can name rows by key.
class FiltreVeritabani : public ::testing::Test {
protected:
    void SetUp() override {
        db::Transaction tr(dm->Vandrel_DB);
        tr.start();
        // Each row covers a case. Row 1 has Turkish capitals and the only 2009 end date. Row 2's
        // apostrophe is doubled inside the SQL literal. Row 3 has a NULL plate. Row 4 has a NULL
        // model and upper-case dotted İ. Rows 3 and 4 have no end date, so no date condition lets
        // them through.
        const char* satirlar[] = {
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, MODEL, ABONELIKBITIS) "
            "VALUES (1, 'Şükrü', 'Işık', '34 AB 12', '2009', '2009-03-01')",
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, MODEL, ABONELIKBITIS) "
            "VALUES (2, 'O''Neil', 'İnce', '06 XY 34', '2015', '2010-01-01')",
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, MODEL) VALUES (3, 'ismail', 'Çelik', NULL, '1999')",
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, MODEL) VALUES (4, 'İSMAİL', 'ılgaz', '35 ZZ 1', NULL)",
        };
        // The literals are UTF-8 bytes, and fromUtf8 turns them into text so the Turkish letters
        // are stored as letters.
        for (const char* s : satirlar)
            db::Statement::executeImmediate(dm->Vandrel_DB, tr, QString::fromUtf8(s));
        tr.commit();
    }

    // The keys of the ABONE rows the condition lets through.
    QList<int> kodlar(const QString& kosul) { return filtreKodlari(*dm, "ABONE", "BLABONEKODU", kosul); }

    ConnectedDataModule dm;
};

// One case for a single TMvFiltreEdit. An empty collate means no COLLATE, and beklenen lists the
// ABONE keys the condition must return.
struct DbOrnegi {
    const char* ad;
    const char* alan;
    const char* metin;
    TFieldType alanTipi;
    TFilterType tip;
    const char* collate;
    QList<int> beklenen;
};

TEST_F(FiltreVeritabani, EditConditionsReturnTheExpectedRows) {
    // Worked cases. "34,35" starts-with matches rows 1 and 4. "34, 35" keeps the blank, so " 35"
    // starts nothing and only row 1 remains. Not-contains "34,35" drops rows 1, 4 and 2 (whose
    // plate ends in 34) and keeps NULL row 3. Not-equal on MODEL drops rows 1 and 2 but not NULL
    // row 4's, giving {3}. The out-of-range integer yields no condition, so all rows pass.
    const DbOrnegi ornekler[] = {
        {"turkish upper with collation", "ADI", "şükrü", FtString, ftEsit, "PXW_TURK", {1}},
        {"dotted i both ways", "ADI", "ismail", FtString, ftEsit, "PXW_TURK", {3, 4}},
        {"dotless i", "SOYADI", "IŞIK", FtString, ftLike1, "PXW_TURK", {1}},
        {"apostrophe", "ADI", "o'neil", FtString, ftEsit, "PXW_TURK", {2}},
        {"injection attempt matches nothing", "ADI", "x' OR '1'='1", FtString, ftLike2, "PXW_TURK", {}},
        {"alternatives", "PLAKA", "34,35", FtString, ftLike1, "", {1, 4}},
        {"blank kept in a part", "PLAKA", "34, 35", FtString, ftLike1, "", {1}},
        {"contains", "PLAKA", "XY", FtString, ftLike2, "", {2}},
        {"not contains keeps nulls", "PLAKA", "34,35", FtString, ftNotLike2, "", {3}},
        {"not equal joins with and", "MODEL", "2009,2015", FtString, ftEsitDegil, "", {3}},
        {"is null", "PLAKA", "", FtString, ftIsNull, "", {3}},
        {"integer compare", "BLABONEKODU", "2", ftInteger, ftBuyukEsit, "", {2, 3, 4}},
        {"integer junk dropped", "BLABONEKODU", "1 OR 1=1,3", ftInteger, ftEsit, "", {3}},
        {"out of range integer", "BLABONEKODU", "99999999999999999999", ftInteger, ftKucuk, "", {1, 2, 3, 4}},
        {"empty filters nothing", "ADI", "", FtString, ftEsit, "PXW_TURK", {1, 2, 3, 4}},
    };
    // A new edit for each case, so field, type and collation settings never carry over from the
    // previous case.
    for (const DbOrnegi& o : ornekler) {
        TMvFiltreEdit e;
        e.F_FieldName = o.alan;
        e.F_FieldType = o.alanTipi;
        e.F_FilterType = o.tip;
        e.F_Collate = o.collate;
        e.setText(QString::fromUtf8(o.metin));
        const QString kod = e.GetFilterCode("", "");
        // The condition is appended after "WHERE 1=1", so it must be empty or open with " AND ".
        EXPECT_TRUE(kod.isEmpty() || kod.startsWith(" AND ")) << o.ad;
        // The message carries the generated condition, so a failing case shows the SQL it
        // produced.
        EXPECT_EQ(kodlar(kod), o.beklenen) << o.ad << "\n" << kod.toStdString();
    }
}

TEST_F(FiltreVeritabani, TemplateValueCannotEscapeItsLiteral) {
    TMvFiltreEdit e;
    e.F_SQLCode = "AND BLABONEKODU = %v";
    e.setText("1 OR 1=1");
    // the whole text is one literal: Firebird cannot read it as a number
    EXPECT_ANY_THROW(kodlar(e.GetFilterCode("", "")));
    e.setText("2");
    EXPECT_EQ(kodlar(e.GetFilterCode("", "")), QList<int>{2});
    e.F_SQLCode = "AND UPPER(ADI%c) LIKE UPPER('%v%'%c)";
    e.F_Collate = "PXW_TURK";
    // The typed apostrophe stays inside the LIKE literal, and only O'Neil contains "o'".
    e.setText("o'");
    EXPECT_EQ(kodlar(e.GetFilterCode("", "")), QList<int>{2});
}

// FiltreKoduAl gathers the conditions of the filter controls on the form, FiltreUygula adds them
// to the dataset's select, and FormFiltreTemizle empties every control.
TEST_F(FiltreVeritabani, FormConditionsAreGatheredIntoTheQuery) {
    QWidget form;
    auto* ad = new TMvFiltreEdit(&form);
    ad->F_FieldName = "ADI";
    ad->F_Collate = "PXW_TURK";
    ad->F_FilterType = ftLike2;
    auto* tarih = new TMvFiltreDateEdit(&form);
    tarih->F_FieldName = "ABONELIKBITIS";
    tarih->F_FilterType = dftBuyukEsit;
    auto* kod = new TMvFiltreCalcEdit(&form);
    kod->F_FieldName = "BLABONEKODU";
    kod->F_FilterType = dftKucukEsit;

    db::DataSet q(dm->Vandrel_DB, dm->Vandrel_Tr);
    // The select text is reset before each run, so conditions from earlier runs never pile up in
    // the statement.
    auto calistir = [&] {
        q.close();
        q.setSelectSql("SELECT BLABONEKODU FROM ABONE WHERE 1=1");
        FiltreUygula(q, &form);
        q.open();
        QList<int> l;
        for (q.first(); !q.eof(); q.next())
            l << q.field(0).asInteger();
        std::sort(l.begin(), l.end());
        return l;
    };
    EXPECT_EQ(FiltreKoduAl(&form), "");
    EXPECT_EQ(calistir(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(q.selectSql(), "SELECT BLABONEKODU FROM ABONE WHERE 1=1");

    // Under PXW_TURK, upper-casing "i" gives "İ", so O'Neil, ismail and İSMAİL contain it, and
    // Şükrü does not.
    ad->setText("İ");
    EXPECT_EQ(calistir(), (QList<int>{2, 3, 4}));   // O'Neil, ismail, İSMAİL
    // Only row 2's end date (2010-01-01) is on or after 1 June 2009 among the rows left by the
    // name filter.
    tarih->SetDate(QDate(2009, 6, 1));
    EXPECT_EQ(calistir(), (QList<int>{2}));
    // Two active conditions give exactly one line break, so the gathered conditions are joined one
    // per line.
    EXPECT_EQ(FiltreKoduAl(&form).count('\n'), 1);
    // Key ≤ 1 leaves only row 1, which the other two filters have already removed, so nothing
    // remains.
    kod->SetValue(1);
    EXPECT_EQ(calistir(), (QList<int>{}));

    // After clearing, the edits are empty, the date is invalid and the value is 0, so the query
    // returns all four rows again.
    FormFiltreTemizle(&form);
    EXPECT_EQ(ad->text(), "");
    EXPECT_FALSE(tarih->Date().isValid());
    EXPECT_EQ(kod->Value(), 0);
    EXPECT_EQ(calistir(), (QList<int>{1, 2, 3, 4}));
}

} // namespace
