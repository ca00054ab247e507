// Filter controls: the exact condition each one returns for what a user
// typed or chose.
#include "components/MvFiltreCalcEdit.h"
#include "components/MvFiltreCheckBox.h"
#include "components/MvFiltreComboBox.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreEdit.h"
#include "components/MvFiltreLangCombo.h"
#include "components/MvFiltreRadioGroup.h"
#include "components/MvFiltreTimeEdit.h"
#include "tests/components/BilesenTestYardimci.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>

#include <memory>

namespace {

// One row of the table. In these rows, upper controls where UPPER appears. With sutVTSART it wraps
// both column and value, adding the collate when one is given. sutVT wraps only the column,
// sutSART only the value, and sutYok neither. An integer field gets none. beklenen is either empty
// or begins with " AND ".
struct KodOrnegi {
    const char* ad;
    const char* alan;
    const char* metin;
    TFieldType alanTipi;
    TFilterType tip;
    TMVFSQLUpperType upper;
    const char* collate;
    const char* beklenen;
};

class FiltreKoduOlusturTablo : public ::testing::TestWithParam<KodOrnegi> {};

// Sets the edit's fields from the row and asks with an empty column override and an empty group,
// then calls FiltreKoduOlustur directly with a comma separator. Both must give the exact fragment,
// spacing included.
TEST_P(FiltreKoduOlusturTablo, GivesTheExactFragment) {
    const KodOrnegi& o = GetParam();
    TMvFiltreEdit e;
    e.F_FieldName = QString::fromUtf8(o.alan);
    e.setText(QString::fromUtf8(o.metin));
    e.F_FieldType = o.alanTipi;
    e.F_FilterType = o.tip;
    e.F_UpperType = o.upper;
    e.F_Collate = QString::fromUtf8(o.collate);
    EXPECT_EQ(e.GetFilterCode(QString(), QString()), QString::fromUtf8(o.beklenen));
    // the builder gives the same
    EXPECT_EQ(FiltreKoduOlustur(e.F_FieldName, e.text(), ",", e.F_Collate, o.alanTipi, o.tip, o.upper),
              QString::fromUtf8(o.beklenen));
}

const KodOrnegi kOrnekler[] = {
    {"LikeWithCollate", "PLAKA", "34AB", FtString, ftLike2, sutVTSART, "PXW_TURK",
     " AND UPPER(PLAKA COLLATE PXW_TURK) LIKE UPPER('%34AB%'  COLLATE PXW_TURK) ESCAPE '\\'"},
    {"TwoStartsJoinedWithOr", "PLAKA", "34,06", FtString, ftLike1, sutYok, "",
     " AND (PLAKA STARTING WITH '34' OR PLAKA STARTING WITH '06')"},
    {"NotEqualJoinsWithAnd", "A", "1,2", FtString, ftEsitDegil, sutYok, "", " AND (A<>'1' AND A<>'2')"},
    {"NotLikeKeepsNulls", "A", "x", FtString, ftNotLike2, sutYok, "", " AND (A NOT LIKE '%x%' ESCAPE '\\' OR A IS NULL)"},
    {"TypedWildcardsAreText", "A", "5%_\\", FtString, ftLike2, sutYok, "",
     " AND A LIKE '%5\\%\\_\\\\%' ESCAPE '\\'"},
    {"NotStartingKeepsNulls", "A", "x", FtString, ftNotLike1, sutVT, "",
     " AND (UPPER(A) NOT STARTING WITH 'x' OR UPPER(A) IS NULL)"},
    {"BlanksKeptInsideParts", "A", "ABC, DEF", FtString, ftEsit, sutYok, "", " AND (A='ABC' OR A=' DEF')"},
    {"BlankPartsDropped", "A", " , ", FtString, ftEsit, sutYok, "", ""},
    {"EmptyText", "A", "", FtString, ftLike2, sutVTSART, "", ""},
    {"BlankColumn", "  ", "x", FtString, ftEsit, sutYok, "", ""},
    {"IsNullIgnoresText", "FIELD", "", FtString, ftIsNull, sutVTSART, "", " AND FIELD IS NULL"},
    {"IsNotNull", "FIELD", "abc", ftInteger, ftIsNotNull, sutYok, "", " AND FIELD IS NOT NULL"},
    {"ApostropheDoubled", "ADI", "O'Neil", FtString, ftEsit, sutSART, "",
     " AND ADI=UPPER('O''Neil' )"},
    {"InjectionStaysInLiteral", "ADI", "x' OR '1'='1", FtString, ftLike2, sutYok, "",
     " AND ADI LIKE '%x'' OR ''1''=''1%' ESCAPE '\\'"},
    {"PlaceholderNamesTypedStayAsTyped", "A", "v1v3v4'v2'", FtString, ftEsit, sutYok, "",
     " AND A='v1v3v4''v2'''"},
    {"TurkishLettersUnchanged", "ADI", "şığ İÇÖ", FtString, ftEsit, sutVTSART, "PXW_TURK",
     " AND UPPER(ADI COLLATE PXW_TURK)=UPPER('şığ İÇÖ'  COLLATE PXW_TURK)"},
    {"GreaterOrEqualInteger", "FIELD", "12", ftInteger, ftBuyukEsit, sutVTSART, "", " AND FIELD>=12"},
    {"IntegerLike", "FIELD", "12", ftInteger, ftLike2, sutVTSART, "", " AND FIELD LIKE '%12%' ESCAPE '\\'"},
    {"IntegerStarts", "FIELD", "1'2", ftInteger, ftLike1, sutYok, "", " AND FIELD LIKE '1''2%' ESCAPE '\\'"},
    {"IntegerNonDigitsDropped", "FIELD", "12,1 OR 1=1,x,-3, 7 ", ftInteger, ftEsit, sutYok, "",
     " AND (FIELD=12 OR FIELD= 7 )"},
    {"IntegerNothingLeft", "FIELD", "abc", ftInteger, ftKucuk, sutYok, "", ""},
    {"IntegerTooLongDropped", "FIELD", "99999999999999999999,000000000000000000007", ftInteger, ftKucuk, sutYok,
     "", " AND FIELD<000000000000000000007"},
    {"IntegerLongestKept", "FIELD", "999999999999999999", ftInteger, ftKucuk, sutYok, "",
     " AND FIELD<999999999999999999"},
};

// Row names become test names, so each ad must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(Ornekler, FiltreKoduOlusturTablo, ::testing::ValuesIn(kOrnekler),
                         [](const auto& i) { return std::string(i.param.ad); });

// The edit answers only when the asked group equals its own F_FiltreGrubu, with case counted: "g1"
// gets nothing. A non-empty first argument replaces F_FieldName as the column.
TEST(FiltreEdit, AnswersOnlyItsOwnGroupAndTakesTheColumnOverride) {
    TMvFiltreEdit e;
    e.F_FieldName = "A";
    e.F_UpperType = sutYok;
    e.setText("x");
    EXPECT_EQ(e.GetFilterCode("", "G1"), "");
    e.F_FiltreGrubu = "G1";
    EXPECT_EQ(e.GetFilterCode("", "g1"), "");
    EXPECT_EQ(e.GetFilterCode("", "G1"), " AND A='x'");
    EXPECT_EQ(e.GetFilterCode("T.B", "G1"), " AND T.B='x'");
}

// With F_SQLCode set, F_FieldName is ignored and %v, %V are replaced. Inside the template's quotes
// only apostrophes are doubled, so '%v%' keeps its trailing %. Outside quotes the whole value is
// quoted. A doubled quote as in 'x''%v' still counts as inside. %C and %c become " COLLATE " plus
// the collate. The result always gains a leading space.
TEST(FiltreEdit, TemplateValueNeverLeavesItsLiteral) {
    struct Case {
        const char* sablon;
        const char* metin;
        const char* collate;
        const char* beklenen;
    } cases[] = {
        // inside the template's own quotes: apostrophes doubled
        {"AND PLAKA LIKE '%v%'", "34'A", "", " AND PLAKA LIKE '34''A%'"},
        {"AND UPPER(ADI%C) = UPPER('%V'%c)", "ab", "PXW_TURK",
         " AND UPPER(ADI COLLATE PXW_TURK) = UPPER('ab' COLLATE PXW_TURK)"},
        // outside any quotes: the whole value becomes a quoted literal
        {"AND BLKODU = %v", "1 OR 1=1", "", " AND BLKODU = '1 OR 1=1'"},
        {"AND (A = %v OR B LIKE 'x''%v')", "q", "", " AND (A = 'q' OR B LIKE 'x''q')"},
    };
    for (const auto& c : cases) {
        TMvFiltreEdit e;
        e.F_FieldName = "IGNORED";
        e.F_SQLCode = c.sablon;
        e.F_Collate = c.collate;
        e.setText(c.metin);
        EXPECT_EQ(e.GetFilterCode("", ""), QString::fromUtf8(c.beklenen)) << c.sablon;
    }
    // a blank text falls back to the builder
    TMvFiltreEdit e;
    // ftIsNull needs no text, so the builder still gives a fragment for the blank text.
    e.F_SQLCode = "AND X = %v";
    e.F_FieldName = "A";
    e.F_FilterType = ftIsNull;
    e.setText("  ");
    EXPECT_EQ(e.GetFilterCode("", ""), " AND A IS NULL");
}

// In integer mode typing "1a2'-3" keeps only the digits, 123. A paste drops the CR and LF, and a
// paste into a read-only edit changes nothing.
TEST(FiltreEdit, IntegerModeDropsOtherKeysAndPasteDropsLineBreaks) {
    TMvFiltreEdit e;
    e.F_FieldType = ftInteger;
    bilesentest::type(&e, "1a2'-3");
    EXPECT_EQ(e.text(), "123");
    e.clear();
    QApplication::clipboard()->setText("12\r\n34");
    e.Paste();
    EXPECT_EQ(e.text(), "1234");
    e.setReadOnly(true);
    e.Paste();
    EXPECT_EQ(e.text(), "1234");
}

// Delete and Backspace still edit, and End and Home still move the cursor. Typing 9 at Home then
// gives "92", with space and minus filtered out. Escape must not be swallowed, so QDialog rejects
// and kapandi becomes true.
TEST(FiltreEdit, IntegerModeLetsDeleteEscapeAndMovingKeysThrough) {
    // The texts the keys carry under X11: Delete 0x7F, Escape 0x1B.
    QDialog form;
    auto* e = new TMvFiltreEdit(&form);
    e->F_FieldType = ftInteger;
    e->setText("123");
    e->setCursorPosition(0);
    bilesentest::keyClick(e, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(e->text(), "23");
    bilesentest::keyClick(e, Qt::Key_End);
    bilesentest::keyClick(e, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(e->text(), "2");
    bilesentest::keyClick(e, Qt::Key_Home);
    bilesentest::keyClick(e, Qt::Key_9, QStringLiteral("9"));
    bilesentest::keyClick(e, Qt::Key_Space, QStringLiteral(" "));
    bilesentest::keyClick(e, Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(e->text(), "92") << "printable non-digits stay out";

    bool kapandi = false;
    QObject::connect(&form, &QDialog::rejected, [&] { kapandi = true; });
    bilesentest::keyClick(e, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_TRUE(kapandi) << "Escape reaches the form";
}

// Links run both ways, and setText must reach b once without echoing forever. Destroying b must
// clear a's SyncEdit. The last setText has no check; it runs with b gone and relies on that
// pointer being cleared.
TEST(FiltreEdit, SyncEditFollowsAndIsForgottenWhenDestroyed) {
    TMvFiltreEdit a;
    auto b = std::make_unique<TMvFiltreEdit>();
    a.SetSyncEdit(b.get());
    b->SetSyncEdit(&a);   // both ways: no endless echo
    a.setText("34");
    EXPECT_EQ(b->text(), "34");
    b.reset();
    EXPECT_EQ(a.SyncEdit(), nullptr);
    a.setText("35");
}

// Without F_SQLCode, the edit text is handled as the edit handles it: comma parts, doubled
// apostrophes, OR. With F_SQLCode true, the selected index's value line is used with " AND " in
// front. A blank line, an index with no line, or a foreign group gives "".
TEST(FiltreComboBox, GenericTextOrTheSelectedValueLine) {
    TMvFiltreComboBox c;
    c.F_FieldName = "RENK";
    c.F_UpperType = sutYok;
    c.setEditable(true);
    c.addItems({"Kırmızı", "Mavi", "Hepsi"});
    c.setCurrentIndex(0);
    EXPECT_EQ(c.GetFilterCode("", ""), QString::fromUtf8(" AND RENK='Kırmızı'"));
    c.setEditText("a'b,c");
    EXPECT_EQ(c.GetFilterCode("", ""), " AND (RENK='a''b' OR RENK='c')");

    c.F_SQLCode = true;
    c.SetValues({"RENK='K'", "  "});
    c.setCurrentIndex(0);
    EXPECT_EQ(c.GetFilterCode("", ""), " AND RENK='K'");
    c.setCurrentIndex(1);
    EXPECT_EQ(c.GetFilterCode("", ""), "");   // blank line
    c.setCurrentIndex(2);
    EXPECT_EQ(c.GetFilterCode("", ""), "");   // no line
    c.setCurrentIndex(0);
    EXPECT_EQ(c.GetFilterCode("", "X"), "");
}

// Value "1,2" under the default type gives IN(1,2), and dftBuyukEsit gives >=. An empty value
// gives "", and so does blank item text even with value "4". dftIsNull ignores the value and takes
// the X.Y override. SetValue finds index 2 by its value "3". An unknown value picks the given
// default 1, and with -1 it leaves the index at 1.
TEST(FiltreLangCombo, ComparesTheValueLineAndFindsItemsByValue) {
    TMvFiltreLangCombo c;
    c.F_FieldName = "H.TIP";
    c.addItems({"Hepsi", "Abone", "Misafir", " "});
    c.SetValues({"", "1,2", "3", "4"});
    c.setCurrentIndex(0);
    EXPECT_EQ(c.GetFilterCode("", ""), "");
    c.setCurrentIndex(1);
    EXPECT_EQ(c.GetFilterCode("", ""), " AND H.TIP IN(1,2)");
    c.F_FilterType = dftBuyukEsit;
    c.setCurrentIndex(2);
    EXPECT_EQ(c.GetFilterCode("", ""), " AND H.TIP>=3");
    c.setCurrentIndex(3);
    EXPECT_EQ(c.GetFilterCode("", ""), "");   // blank item text
    c.F_FilterType = dftIsNull;
    c.setCurrentIndex(1);
    EXPECT_EQ(c.GetFilterCode("X.Y", ""), " AND X.Y IS NULL");

    c.SetValue("3", 0);
    EXPECT_EQ(c.currentIndex(), 2);
    EXPECT_EQ(c.GetValue(), "3");
    c.SetValue("none", 1);
    EXPECT_EQ(c.currentIndex(), 1);
    c.SetValue("none", -1);
    EXPECT_EQ(c.currentIndex(), 1);
}

// The radio group gives the selected item's SQL value, and "" when nothing is selected, the item
// has no value, or the group differs. SetItemIndex(-1) is kept as -1. The check box gives " AND "
// plus F_CheckedSQL only when checked and its group matches.
TEST(FiltreRadioGroupCheckBox, ConditionsOfTheSelectedItemAndState) {
    TMvFiltreRadioGroup r;
    r.SetItems({"Aktif", "Pasif", "Hepsi"});
    r.SetF_SQLValues({"AKTIF='E'", "AKTIF='H'"});
    EXPECT_EQ(r.GetFilterCode(""), "");
    r.SetItemIndex(1);
    EXPECT_EQ(r.GetFilterCode(""), " AND AKTIF='H'");
    EXPECT_EQ(r.GetFilterCode("G"), "");
    r.SetItemIndex(2);
    EXPECT_EQ(r.GetFilterCode(""), "");
    r.SetItemIndex(-1);
    EXPECT_EQ(r.ItemIndex(), -1);

    TMvFiltreCheckBox k;
    k.F_CheckedSQL = "KAPALI=1";
    EXPECT_EQ(k.GetFilterCode(""), "");
    k.setChecked(true);
    EXPECT_EQ(k.GetFilterCode(""), " AND KAPALI=1");
    k.F_FiltreGrubu = "G";
    EXPECT_EQ(k.GetFilterCode(""), "");
}

// Dates render as day.Mon.year without padding. A linked time edit with text turns the condition
// into a CAST of both columns to TIMESTAMP, with time 8.5.0. X and Y override both columns. With
// an empty time field name, the date column meets the timestamp literal. The linked time edit
// gives nothing itself. Destroying it clears the link, and Clear leaves no date and so no filter.
TEST(FiltreDateTime, DateAndLinkedTimeLiterals) {
    TMvFiltreDateEdit d;
    d.F_FieldName = "D";
    d.F_FilterType = dftBuyukEsit;
    EXPECT_EQ(d.GetFilterCode("", "", ""), "");   // no date
    d.F_FilterType = dftIsNotNull;
    EXPECT_EQ(d.GetFilterCode("", "", ""), " AND D IS NOT NULL");
    d.F_FilterType = dftBuyukEsit;
    d.SetDate(QDate(2009, 3, 1));
    EXPECT_EQ(d.GetFilterCode("", "", ""), " AND D>='1.Mar.2009'");

    auto t = std::make_unique<TMvFiltreTimeEdit>();
    t->F_FieldName = "TM";
    d.SetF_MvFltTimeEdit(t.get());
    t->SetF_MvFltDateEdit(&d);
    EXPECT_EQ(d.GetFilterCode("", "", ""), " AND D>='1.Mar.2009'");   // blank time
    t->SetText("08:05");
    EXPECT_EQ(d.GetFilterCode("", "", ""), " AND CAST(D || ' ' || TM AS TIMESTAMP)>='1.Mar.2009 8.5.0'");
    EXPECT_EQ(d.GetFilterCode("X", "Y", ""), " AND CAST(X || ' ' || Y AS TIMESTAMP)>='1.Mar.2009 8.5.0'");
    t->F_FieldName = "";
    EXPECT_EQ(d.GetFilterCode("", "", ""), " AND D>='1.Mar.2009 8.5.0'");
    EXPECT_EQ(t->GetFilterCode("TM", ""), "");   // serves its date edit alone
    t.reset();
    EXPECT_EQ(d.F_MvFltTimeEdit(), nullptr);
    d.Clear();
    EXPECT_FALSE(d.Date().isValid());
    EXPECT_EQ(d.GetFilterCode("", "", ""), "");

    TMvFiltreTimeEdit yalniz;
    yalniz.F_FieldName = "SAAT";
    yalniz.F_FilterType = dftKucuk;
    EXPECT_EQ(yalniz.GetFilterCode("", ""), "");
    yalniz.SetText("09:05");
    EXPECT_EQ(yalniz.GetFilterCode("", ""), " AND SAAT<'9.5.0'");

    EXPECT_EQ(TarihSQLMetni(QDate(2009, 3, 5)), "5.Mar.2009");
    EXPECT_EQ(SaatSQLMetni(1.0), "");
    // (9*3600 + 5*60) / 86400 = 32700/86400 of a day, shown as 9.5.0. A value of 1.0 gives "".
    EXPECT_EQ(SaatSQLMetni((9 * 3600 + 5 * 60) / 86400.0), "9.5.0");
}

// Ctrl+A then Delete erases the date by hand. While focus stays, there is already no filter. Once
// focus leaves, Date is invalid and date() equals BosTarih(). SetDate then works again, and the
// default type gives "=".
TEST(FiltreDateTime, ErasingTheDateByHandLeavesNoDate) {
    QWidget form;
    auto* d = new TMvFiltreDateEdit(&form);
    auto* sonraki = new QLineEdit(&form);
    sonraki->move(0, 40);
    d->F_FieldName = "D";
    d->SetDate(QDate(2009, 3, 1));
    form.show();
    QApplication::setActiveWindow(&form);
    d->setFocus();
    bilesentest::pump();
    ASSERT_TRUE(d->hasFocus());

    bilesentest::keyClick(d, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);   // select all
    bilesentest::keyClick(d, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(d->GetFilterCode("", "", ""), "") << "erased, still in the edit";
    sonraki->setFocus();
    bilesentest::pump();
    ASSERT_FALSE(d->hasFocus());
    EXPECT_FALSE(d->Date().isValid());
    EXPECT_EQ(d->date(), TMvFiltreDateEdit::BosTarih());
    EXPECT_EQ(d->GetFilterCode("", "", ""), "");

    d->SetDate(QDate(2009, 3, 5));   // a date can be chosen again
    EXPECT_EQ(d->GetFilterCode("", "", ""), " AND D='5.Mar.2009'");
}

// A zero value gives no filter. 12.5 is written with a point, and negatives are kept. dftIsNull
// still gives a fragment at zero.
TEST(FiltreCalcEdit, ZeroMeansNoFilterAndDecimalsUseAPoint) {
    TMvFiltreCalcEdit n;
    n.F_FieldName = "TUTAR";
    n.F_FilterType = dftBuyuk;
    EXPECT_EQ(n.GetFilterCode("", ""), "");
    n.SetValue(12.5);
    EXPECT_EQ(n.GetFilterCode("", ""), " AND TUTAR>12.5");
    n.SetValue(-3);
    EXPECT_EQ(n.GetFilterCode("", ""), " AND TUTAR>-3");
    n.F_FilterType = dftIsNull;
    n.SetValue(0);
    EXPECT_EQ(n.GetFilterCode("", ""), " AND TUTAR IS NULL");
}

} // namespace
