// The button edit and the time edit (the data-aware twins are in
// MvDBEditTest.cpp).
#include "components/MvBtnEdit.h"
#include "components/MvLangComboBox.h"
#include "components/MvTimeEdit.h"
#include "tests/components/BilesenTestYardimci.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFocusEvent>

#include <cmath>

using namespace bilesentest;

namespace {

// ---------------------------------------------------------------------------
// Button edit

struct PasteCase {
    // One paste scenario: the starting text, the selection or caret to set, the clipboard text,
    // and the expected text and caret afterwards.
    const char* text;
    int selStart;
    int selLength;   // 0: caret at selStart
    const char* clipboard;
    const char* expected;
    int caret;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << '"' << c.text << "\" + clipboard"; }

class MvBtnEditPaste : public ::testing::TestWithParam<PasteCase> {};

// Pasting goes through a Ctrl+V key event, so it is the edit's key handling that turns the
// clipboard text into one line.
TEST_P(MvBtnEditPaste, JoinsTheTextsWithoutLineBreaks) {
    const PasteCase& c = GetParam();
    TMvBtnEdit e;
    e.setText(QString::fromUtf8(c.text));
    // A zero length means no selection; setting the cursor position alone puts the caret at
    // selStart.
    if (c.selLength > 0)
        e.setSelection(c.selStart, c.selLength);
    else
        e.setCursorPosition(c.selStart);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    keyClick(&e, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(e.text(), QString::fromUtf8(c.expected));
    // For "XY" with the caret at 1 and clipboard "A\nB\rC", the breaks are dropped to give "ABC",
    // which is inserted at 1 to give "XABCY", and the caret lands at 1 + 3 = 4.
    EXPECT_EQ(e.cursorPosition(), c.caret);
}

// The last case pastes only a line break, which leaves the text unchanged and the caret at 5, its
// end.
INSTANTIATE_TEST_SUITE_P(
    Cases, MvBtnEditPaste,
    ::testing::Values(PasteCase{"", 0, 0, "AB\r\nCD", "ABCD", 4},
                      PasteCase{"XYZ", 2, 0, "12", "XY12Z", 4},                // before the last character
                      PasteCase{"XY", 1, 0, "A\nB\rC", "XABCY", 4},          // caret after the inserted text
                      PasteCase{"eski metin", 0, 4, "yeni", "yeni metin", 4},  // replaces the selection
                      PasteCase{"Plaka", 5, 0, "\r\n", "Plaka", 5}), vaka::Adi());

TEST(MvBtnEdit, AReadOnlyEditDoesNotPaste) {
    TMvBtnEdit e;
    e.setText(QStringLiteral("sabit"));
    e.setReadOnly(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("yeni"));
    e.Paste();
    EXPECT_EQ(e.text(), QStringLiteral("sabit"));
}

// setText strips every CR and LF: "34\r\nABC\n123" loses three characters and becomes "34ABC123".
TEST(MvBtnEdit, TextNeverHoldsLineBreaks) {
    TMvBtnEdit e;
    e.setText(QStringLiteral("34\r\nABC\n123"));
    EXPECT_EQ(e.text(), QStringLiteral("34ABC123"));
}

// The button sits at x = edit width minus button width, at full edit height; widths 0 and 1 both
// hide it.
TEST(MvBtnEdit, TheEmbeddedButtonSitsAtTheRightEdgeAndHidesAtWidthOneOrLess) {
    QWidget form;
    auto* e = new TMvBtnEdit(&form);
    e->resize(150, 24);
    form.show();
    TMvEditButton* b = e->MvWinButton();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->objectName(), QStringLiteral("EditButton"));
    EXPECT_EQ(e->ButtonWidht(), 21);
    EXPECT_EQ(b->geometry(), QRect(129, 0, 21, 24));
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(e->textMargins().right(), 23) << "text stays clear of the button";
    e->SetButtonWidht(30);
    EXPECT_EQ(b->geometry(), QRect(120, 0, 30, 24));
    e->SetButtonWidht(0);
    EXPECT_FALSE(b->isVisible());
    e->SetButtonWidht(1);
    EXPECT_FALSE(b->isVisible());
    // After the resize, setting the width again places the button at 200 - 21 = 179.
    e->resize(200, 24);
    e->SetButtonWidht(21);
    EXPECT_EQ(b->geometry(), QRect(179, 0, 21, 24));
}

// OnBtnClick is assigned a lambda; one click calls it exactly once and passes the edit itself, not
// the button, as the sender.
TEST(MvBtnEdit, AClickOnTheButtonFiresOnBtnClickWithTheEdit) {
    TMvBtnEdit e;
    e.resize(150, 24);
    QObject* gonderen = nullptr;
    int sayi = 0;
    e.OnBtnClick = [&](QObject* s) {
        gonderen = s;
        ++sayi;
    };
    mouseClick(e.MvWinButton());
    EXPECT_EQ(sayi, 1);
    EXPECT_EQ(gonderen, &e);
}

// Enter still emits returnPressed once, yet the helper returns true here and false for a plain
// QLineEdit, which passes the key on.
TEST(MvBtnEdit, EnterIsSeenThenDropped) {
    TMvBtnEdit e;
    int donus = 0;
    QObject::connect(&e, &QLineEdit::returnPressed, [&] { ++donus; });
    EXPECT_TRUE(key(&e, Qt::Key_Return, QStringLiteral("\r")));
    EXPECT_EQ(donus, 1);
    QLineEdit duz;
    EXPECT_FALSE(key(&duz, Qt::Key_Return, QStringLiteral("\r"))) << "a plain edit passes Enter on";
}

// Focus gained by mouse leaves the text unselected; focus for another reason, here
// OtherFocusReason, selects all of it while auto-select is on.
TEST(MvBtnEdit, GainingTheFocusSelectsAllUnlessByMouse) {
    TMvBtnEdit e;
    e.setText(QStringLiteral("34 ABC 12"));
    QFocusEvent fare(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&e, &fare);
    EXPECT_FALSE(e.hasSelectedText());
    QFocusEvent kod(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&e, &kod);
    EXPECT_EQ(e.selectedText(), QStringLiteral("34 ABC 12"));
    e.SetAutoSelect(false);
    // The earlier event left everything selected, so it is cleared first; otherwise the last check
    // would see that old selection.
    e.deselect();
    QApplication::sendEvent(&e, &kod);
    EXPECT_FALSE(e.hasSelectedText());
}

// A new button starts with the custom kind and no picture. Switching to gkDefault loads the
// picture DefaultGlyph returns, which is compared as an image because QPixmap has no equality
// operator.
TEST(MvEditButton, TheDefaultGlyphIsTheSharedFolderPicture) {
    TMvEditButton b;
    EXPECT_EQ(b.GlyphKind(), TMvEditButton::gkCustom);
    EXPECT_TRUE(b.Glpyh().isNull());
    b.SetGlyphKind(TMvEditButton::gkDefault);
    EXPECT_FALSE(b.Glpyh().isNull());
    EXPECT_EQ(b.Glpyh().toImage(), TMvEditButton::DefaultGlyph().toImage());
}

// ---------------------------------------------------------------------------
// Time edit

double hm(int h, int m, int s = 0) { return (h * 3600 + m * 60 + s) / 86400.0; }

// EditMask is rebuilt from the format, separator and mask character, and the shown text holds the
// mask character in each empty position: two digit pairs in the short format, three in AtfSSDDSS.
TEST(MvTimeEdit, MasksFollowTheFormatSeparatorAndMaskCharacter) {
    TMvTimeEdit e;
    EXPECT_EQ(e.EditMask(), QStringLiteral("!99:99;1;_"));
    EXPECT_EQ(e.text(), QStringLiteral("__:__"));
    e.SetTimeFormat(TMvTimeEdit::AtfSSDDSS);
    EXPECT_EQ(e.EditMask(), QStringLiteral("!99:99:99;1;_"));
    EXPECT_EQ(e.text(), QStringLiteral("__:__:__"));
    e.SetTimeSeperator(u'.');
    e.SetMaskChar(u'#');
    EXPECT_EQ(e.EditMask(), QStringLiteral("!99.99.99;1;#"));
    EXPECT_EQ(e.text(), QStringLiteral("##.##.##"));
}

// One read case: the text in the spaced form SetText takes, where spaces mark empty positions, and
// the day fraction Time() should give, with 1.0 as the blank value.
struct ReadCase {
    const char* text;
    double value;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class MvTimeEditRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MvTimeEditRead, ReadsTheParts) {
    TMvTimeEdit e;
    e.SetText(QLatin1String(GetParam().text));
    EXPECT_DOUBLE_EQ(e.Time(), GetParam().value) << GetParam().text;
}

// Time is a day fraction: "07:05" gives (7*3600 + 5*60) / 86400 = 25500 / 86400. A blank minute
// part reads as 0, while a blank hour part gives the blank value 1.0 even when minutes are set.
INSTANTIATE_TEST_SUITE_P(Cases, MvTimeEditRead,
                         ::testing::Values(ReadCase{"  :  ", 1.0}, ReadCase{"07:05", hm(7, 5)},
                                           ReadCase{" 7:  ", hm(7, 0)}, ReadCase{"7 :  ", 0.0},   // "7 " is no number
                                           ReadCase{"00:00", 0.0}, ReadCase{"23:59", hm(23, 59)},
                                           ReadCase{"  :30", 1.0},
                                           ReadCase{"24:00", 0.0}), vaka::Adi());   // never the blank value

TEST(MvTimeEdit, ReadsSecondsInTheLongFormat) {
    TMvTimeEdit e;
    e.SetTimeFormat(TMvTimeEdit::AtfSSDDSS);
    e.SetText(QStringLiteral("12:34:56"));
    EXPECT_DOUBLE_EQ(e.Time(), hm(12, 34, 56));
}

TEST(MvTimeEdit, WritesTheTimeOrTheBlankValue) {
    TMvTimeEdit e;
    e.SetTime(hm(7, 5));
    EXPECT_EQ(e.text(), QStringLiteral("07:05"));
    e.SetTime(1.0);
    EXPECT_EQ(e.text(), QStringLiteral("__:__"));
    EXPECT_EQ(e.Text(), QStringLiteral("  :  "));
    e.SetTimeFormat(TMvTimeEdit::AtfSSDDSS);
    e.SetTime(45000.0 + hm(7, 5, 9));   // the date part is ignored
    EXPECT_EQ(e.text(), QStringLiteral("07:05:09"));
}

struct NormalizeCase {
    bool seconds;
    const char* before;
    const char* after;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << '"' << c.before << '"'; }

class MvTimeEditLeave : public ::testing::TestWithParam<NormalizeCase> {};

// Losing focus normalises the text and calls OnExit once, whether or not the text changed.
TEST_P(MvTimeEditLeave, CompletesAndClearsThePartsOnLeaving) {
    const NormalizeCase& c = GetParam();
    TMvTimeEdit e;
    if (c.seconds)
        e.SetTimeFormat(TMvTimeEdit::AtfSSDDSS);
    e.SetText(QLatin1String(c.before));
    int cikis = 0;
    e.OnExit = [&](QObject*) { ++cikis; };
    QFocusEvent ayril(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&e, &ayril);
    EXPECT_EQ(e.Text(), QLatin1String(c.after)) << c.before;
    EXPECT_EQ(cikis, 1);
}

// Each part is completed on its own. " 7" becomes 07, "5 " becomes 50, and blank minutes or
// seconds become 00. A part over its limit, such as 25 hours, 70 minutes or "7 " seconds, becomes
// 00. A blank hour part leaves the whole text as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MvTimeEditLeave,
    ::testing::Values(NormalizeCase{false, "25:70", "00:00"}, NormalizeCase{false, " 7:  ", "07:00"},
                      NormalizeCase{false, "7 :  ", "00:00"},   // "7 " becomes 70, above 23
                      NormalizeCase{false, "  :  ", "  :  "}, NormalizeCase{false, "  :30", "  :30"},
                      NormalizeCase{false, "23:5 ", "23:50"}, NormalizeCase{false, "12: 5", "12:05"},
                      NormalizeCase{true, "12:  :  ", "12:00:00"}, NormalizeCase{true, "12:3 :7 ", "12:30:00"},
                      NormalizeCase{true, "  :10:20", "  :10:20"}, NormalizeCase{true, "09:59: 9", "09:59:09"}), vaka::Adi());

// Digits fill the positions left to right and skip the separator, so "0730" gives "07:30".
// Backspace likewise steps over it, removing 0, then 3, then 7.
TEST(MvTimeEdit, TypingFillsThePositionsAndSkipsTheSeparator) {
    TMvTimeEdit e;
    e.setCursorPosition(0);
    type(&e, QStringLiteral("0730"));
    EXPECT_EQ(e.text(), QStringLiteral("07:30"));
    EXPECT_DOUBLE_EQ(e.Time(), hm(7, 30));
    keyClick(&e, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(e.text(), QStringLiteral("07:3_"));
    keyClick(&e, Qt::Key_Backspace, QStringLiteral("\b"));
    keyClick(&e, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(e.text(), QStringLiteral("0_:__")) << "backspace jumps over the separator";
    type(&e, QStringLiteral("x-a"));
    EXPECT_EQ(e.text(), QStringLiteral("0_:__")) << "other characters are dropped";
    keyClick(&e, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(e.text(), QStringLiteral("0_:__")) << "pasting is dropped too";
    e.selectAll();
    keyClick(&e, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(e.text(), QStringLiteral("__:__"));
    EXPECT_DOUBLE_EQ(e.Time(), 1.0);
}

// Switching to the long format adds a zero seconds part and keeps the hours and minutes.
TEST(MvTimeEdit, ChangingTheSeparatorKeepsTheTime) {
    TMvTimeEdit e;
    e.SetTime(hm(7, 5));
    e.SetTimeSeperator(u'.');
    EXPECT_EQ(e.text(), QStringLiteral("07.05"));
    EXPECT_DOUBLE_EQ(e.Time(), hm(7, 5));
    e.SetTimeFormat(TMvTimeEdit::AtfSSDDSS);
    EXPECT_EQ(e.text(), QStringLiteral("07.05.00")) << "the mask change normalises";
}

// SetFieldList keeps its own copy, so changing the caller's list afterwards leaves FieldList as it
// was.
TEST(MvLangComboBox, KeepsAValueListBesideTheItems) {
    TMvLangComboBox c;
    c.addItems({QStringLiteral("Yok"), QStringLiteral("Plaka")});
    QStringList alanlar{QStringLiteral("Yok"), QStringLiteral("HAREKET.PLAKA")};
    c.SetFieldList(alanlar);
    alanlar[1] = QStringLiteral("değişti");
    EXPECT_EQ(c.FieldList().at(1), QStringLiteral("HAREKET.PLAKA")) << "assignment copies the lines";
    EXPECT_EQ(c.About(), QStringLiteral("s1.01"));
}

} // namespace
