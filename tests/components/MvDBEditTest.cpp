// The data-aware edits: showing the field, following the dataset, starting
// the edit, writing the field, refusing what the field or code page 1254
// cannot hold; and posting typed values to a real database.
#include "components/BiDiDBNavigator.h"
#include "components/MvBtnEdit.h"
#include "components/MvDBBtnEdit.h"
#include "components/MvDBCustomEdit.h"
#include "components/MvDBTimeEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"
#include "tests/components/BilesenTestYardimci.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFocusEvent>
#include <QToolButton>

using namespace bilesentest;
using namespace testsupport;

namespace {

// Sends the focus event straight to the widget, so entering and leaving work without the window
// being active.
void enter(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

void leave(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// A table with a 10-character PLAKA, a float UCRET, a time SAAT and the calculated TOPLAM (UCRET ×
// 2). It has three rows: the second has no time and the third has no fee. plaka is bound to PLAKA
// on the first row.
class DataAwareEdit : public ::testing::Test {
protected:
    void SetUp() override {
        t.addField("PLAKA", db::FieldType::String, 10);
        t.addField("UCRET", db::FieldType::Float);
        t.addField("SAAT", db::FieldType::Time);
        t.addField("TOPLAM", db::FieldType::Float, 0, true);
        t.onCalcFields = [](db::DataSetBase& d) {
            d.fieldByName("TOPLAM").setValue(d.fieldByName("UCRET").asFloat() * 2);
        };
        t.open();
        add("34 ABC 12", 10.5, QTime(7, 5));
        add("06 XY 99", 1234.5, QTime());
        add("35 Z 1", QVariant(), QTime(23, 59));
        t.first();
        plaka.SetDataSource(&t);
        plaka.SetDataField("PLAKA");
    }
    void add(const char* p, const QVariant& u, const QTime& s) {
        t.append();
        t.fieldByName("PLAKA").setValue(QString::fromUtf8(p));
        t.fieldByName("UCRET").setValue(u);
        // An invalid QTime is stored as NULL, which is how the second row gets a blank time.
        t.fieldByName("SAAT").setValue(s.isValid() ? QVariant(s) : QVariant());
        t.post();
    }

    db::MemTable t{"T"};
    TMvDBCustomEdit plaka;
    ui::ScriptedResponder kutular;
};

// The edit follows the current record; closing the dataset empties it, and reopening leaves it
// read-only again.
TEST_F(DataAwareEdit, ShowsTheFieldAndFollowsScrolling) {
    EXPECT_EQ(plaka.text(), QStringLiteral("34 ABC 12"));
    EXPECT_TRUE(plaka.isReadOnly()) << "read-only while the dataset browses";
    EXPECT_EQ(plaka.maxLength(), 10) << "no longer than the field";
    t.next();
    EXPECT_EQ(plaka.text(), QStringLiteral("06 XY 99"));
    t.last();
    EXPECT_EQ(plaka.text(), QStringLiteral("35 Z 1"));
    t.close();
    EXPECT_EQ(plaka.text(), QString());
    t.open();
    EXPECT_TRUE(plaka.isReadOnly());
}

// end(false) puts the cursor after the text without selecting. The first keystroke moves the
// dataset into Edit, and every keystroke, Backspace included, is written to the field at once.
// Posting makes the edit read-only again.
TEST_F(DataAwareEdit, TypingStartsTheEditAndEveryChangeReachesTheField) {
    plaka.end(false);
    type(&plaka, QStringLiteral("3"));
    EXPECT_EQ(t.state(), db::DataSetState::Edit);
    EXPECT_FALSE(plaka.isReadOnly());
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("34 ABC 123"));
    keyClick(&plaka, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("34 ABC 12"));
    type(&plaka, QStringLiteral("4"));
    t.post();   // no step of the edit's own is needed before posting
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("34 ABC 124"));
    EXPECT_TRUE(plaka.isReadOnly());
    t.next();
    t.prior();
    EXPECT_EQ(plaka.text(), QStringLiteral("34 ABC 124"));
}

// Cancel shows the stored value again and drops the typed "9".
TEST_F(DataAwareEdit, CancelShowsTheOldValueAgain) {
    plaka.end(false);
    type(&plaka, QStringLiteral("9"));
    t.cancel();
    EXPECT_EQ(plaka.text(), QStringLiteral("34 ABC 12"));
    EXPECT_TRUE(plaka.isReadOnly());
}

// An appended record puts the dataset into Insert, so the edit is empty and writable before any
// key is pressed.
TEST_F(DataAwareEdit, AnInsertedRecordStartsEmpty) {
    t.append();
    EXPECT_EQ(plaka.text(), QString());
    EXPECT_FALSE(plaka.isReadOnly());
    type(&plaka, QStringLiteral("01 A 1"));
    t.post();
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("01 A 1"));
}

// Typing "中" shows one message naming it and leaves text, field and cursor position (2) unchanged.
// The Turkish "Ş" passes without a message.
TEST_F(DataAwareEdit, RefusesCharactersCodePage1254CannotHold) {
    plaka.selectAll();
    type(&plaka, QString::fromUtf8("34 Ş"));
    EXPECT_EQ(kutular.count(), 0) << "Turkish letters are in the code page";
    plaka.setCursorPosition(2);
    keyClick(&plaka, Qt::Key_A, QString::fromUtf8("中"));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.contains(QString::fromUtf8("中")));
    EXPECT_EQ(plaka.text(), QString::fromUtf8("34 Ş"));
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QString::fromUtf8("34 Ş"));
    EXPECT_EQ(plaka.cursorPosition(), 2);
    t.post();
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QString::fromUtf8("34 Ş"));
}

// The field holds 10 characters, so "34 ABC 1277" is stored as "34 ABC 127". Esc restores the
// value from when the edit was entered and returns true. A second Esc has nothing to undo and
// returns false.
TEST_F(DataAwareEdit, EscapeBringsBackTheValueTheEditWasEnteredWith) {
    enter(&plaka);
    plaka.end(false);
    type(&plaka, QStringLiteral("77"));
    ASSERT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("34 ABC 1277").left(10));
    EXPECT_TRUE(key(&plaka, Qt::Key_Escape, QStringLiteral("\x1b")));
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("34 ABC 12"));
    EXPECT_EQ(plaka.text(), QStringLiteral("34 ABC 12"));
    EXPECT_FALSE(key(&plaka, Qt::Key_Escape, QStringLiteral("\x1b"))) << "nothing to undo: Esc goes to the form";
}

// A card's navigator keys move the record while the edit keeps the focus:
// Esc then brings back the record's own value, never the one of the record
// the focus came on (which would be written into this one).
TEST_F(DataAwareEdit, EscapeAfterMovingToAnotherRecordBringsBackThatRecordsValue) {
    // The focus comes on the first record, and then the dataset moves to the last one while the
    // edit keeps the focus.
    enter(&plaka);
    t.last();
    ASSERT_EQ(plaka.text(), QStringLiteral("35 Z 1"));
    plaka.end(false);
    type(&plaka, QStringLiteral("9"));
    ASSERT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("35 Z 19"));
    EXPECT_TRUE(key(&plaka, Qt::Key_Escape, QStringLiteral("\x1b")));
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("35 Z 1"));
    EXPECT_EQ(plaka.text(), QStringLiteral("35 Z 1"));
    // and after a post, Esc goes back only to what was posted
    plaka.end(false);
    type(&plaka, QStringLiteral("0"));
    t.post();
    plaka.end(false);
    type(&plaka, QStringLiteral("1"));
    EXPECT_TRUE(key(&plaka, Qt::Key_Escape, QStringLiteral("\x1b")));
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("35 Z 10"));
}

// With SetReadOnly(true), typing never starts the edit, and the edit stays read-only even while
// the dataset is in Edit for another reason.
TEST_F(DataAwareEdit, AReadOnlyLinkNeverStartsTheEdit) {
    plaka.SetReadOnly(true);
    type(&plaka, QStringLiteral("5"));
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
    t.edit();
    EXPECT_TRUE(plaka.isReadOnly()) << "not even while another control edits";
    t.cancel();
}

// TOPLAM is calculated as 10.5 × 2 = 21; typing into it leaves the dataset browsing.
TEST_F(DataAwareEdit, CalculatedFieldsCannotBeTyped) {
    TMvDBCustomEdit toplam;
    toplam.SetDataSource(&t);
    toplam.SetDataField("TOPLAM");
    EXPECT_EQ(toplam.text(), QStringLiteral("21"));
    type(&toplam, QStringLiteral("1"));
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
}

// The display format ",0.00" groups thousands, so 1234.5 shows as "1.234,50"; while entered, the
// edit format "0.00" shows "1234,50". A valid number is written as it is typed. "12,5,3" is not
// written, and UpdateRecord fails with one message quoting it. Two Backspaces bring the text back
// to "12,5", so leaving adds no message and shows "12,50".
TEST_F(DataAwareEdit, NumbersShowTheirFormatsAndAWrongNumberIsRefusedOnLeaving) {
    t.props("UCRET").displayFormat = QStringLiteral(",0.00");
    t.props("UCRET").editFormat = QStringLiteral("0.00");
    TMvDBCustomEdit ucret;
    ucret.SetDataSource(&t);
    ucret.SetDataField("UCRET");
    t.next();
    EXPECT_EQ(ucret.text(), QStringLiteral("1.234,50"));
    enter(&ucret);
    EXPECT_EQ(ucret.text(), QStringLiteral("1234,50")) << "the edit format while entered";
    ucret.selectAll();
    type(&ucret, QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(t.fieldByName("UCRET").asFloat(), 12.5);
    type(&ucret, QStringLiteral(",3"));
    EXPECT_DOUBLE_EQ(t.fieldByName("UCRET").asFloat(), 12.5) << "a text that is no number is not written";
    EXPECT_FALSE(ucret.UpdateRecord());
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QStringLiteral("'12,5,3' geçerli bir sayı değil."));
    keyClick(&ucret, Qt::Key_Backspace, QStringLiteral("\b"));
    keyClick(&ucret, Qt::Key_Backspace, QStringLiteral("\b"));
    leave(&ucret);
    EXPECT_EQ(kutular.count(), 1);
    EXPECT_EQ(ucret.text(), QStringLiteral("12,50")) << "the display format after leaving";
    ucret.selectAll();
    keyClick(&ucret, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_TRUE(t.fieldByName("UCRET").isNull()) << "an empty text is NULL";
}

// Clicking the button calls OnBtnClick with the edit itself as the sender.
TEST_F(DataAwareEdit, TheButtonEditFiresItsButton) {
    TMvDBBtnEdit e;
    e.resize(150, 24);
    e.SetDataSource(&t);
    e.SetDataField("PLAKA");
    QObject* gonderen = nullptr;
    e.OnBtnClick = [&](QObject* s) { gonderen = s; };
    mouseClick(e.MvWinButton());
    EXPECT_EQ(gonderen, &e);
    EXPECT_EQ(e.text(), QStringLiteral("34 ABC 12"));
    EXPECT_EQ(e.About(), QStringLiteral("s1.04"));
}

// No empty box at the edge of an edit: the plain data-aware edit, whose
// button does nothing, shows none and gives its text the room; the button
// edits show theirs with a mark on it.
TEST_F(DataAwareEdit, OnlyAButtonThatDoesSomethingShowsAndItIsNeverBlank) {
    QWidget form;
    auto* duz = new TMvDBCustomEdit(&form);
    auto* dugmeli = new TMvDBBtnEdit(&form);
    auto* bagimsiz = new TMvBtnEdit(&form);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{duz, dugmeli, bagimsiz})
        e->resize(150, 24);
    form.show();
    EXPECT_FALSE(duz->MvWinButton()->isVisible());
    // With no visible button, the right text margin is only 2 pixels, and a set button width does
    // not make the button appear.
    EXPECT_EQ(duz->textMargins().right(), 2);
    duz->SetButtonWidth(30);
    EXPECT_FALSE(duz->MvWinButton()->isVisible());
    for (TMvEditButton* b : {dugmeli->MvWinButton(), bagimsiz->MvWinButton()}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->Caption(), QStringLiteral("…"));
    }
    // The button is 21 pixels wide at the right edge of the 150-pixel edit: 150 − 21 = 129.
    EXPECT_EQ(dugmeli->MvWinButton()->geometry(), QRect(129, 0, 21, 24));
}

// Ctrl+V starts the edit and drops the CR LF: "07\r\nK 7" becomes "07K 7".
TEST_F(DataAwareEdit, PastingStartsTheEditWithoutLineBreaks) {
    plaka.selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("07\r\nK 7"));
    keyClick(&plaka, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(t.state(), db::DataSetState::Edit);
    EXPECT_EQ(t.fieldByName("PLAKA").asString(), QStringLiteral("07K 7"));
}

// The table is destroyed while in Edit. Each bound control must drop its link, clear or blank its
// text, and disable every navigator button and shortcut action. The last two steps have no
// expectations; they type and press Post with no dataset left.
TEST(DataAwareEditLifetime, ADatasetThatGoesAwayUnbindsItsControls) {
    TMvDBCustomEdit edit;
    TMvDBTimeEdit saat;
    TBiDiDBNavigator nav;
    {
        db::MemTable t("T");
        t.addField("AD", db::FieldType::String, 10);
        t.addField("SAAT", db::FieldType::Time);
        t.open();
        t.append();
        t.fieldByName("AD").setValue(QStringLiteral("Ali"));
        t.fieldByName("SAAT").setValue(QTime(8, 15));
        t.post();
        edit.SetDataSource(&t);
        edit.SetDataField("AD");
        saat.SetDataSource(&t);
        saat.SetDataField("SAAT");
        nav.SetDataSource(&t);
        nav.SetDataSourceAct(&t);
        ASSERT_EQ(edit.text(), QStringLiteral("Ali"));
        ASSERT_TRUE(nav.Button(TBiDiDBNavigator::nbInsert)->isEnabled());
        t.edit();
    }
    EXPECT_EQ(edit.DataSource(), nullptr);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(saat.DataSource(), nullptr);
    EXPECT_EQ(saat.text(), QStringLiteral("__:__"));
    EXPECT_EQ(nav.DataSource(), nullptr);
    EXPECT_EQ(nav.DataSourceAct(), nullptr);
    EXPECT_FALSE(nav.Button(TBiDiDBNavigator::nbInsert)->isEnabled());
    for (QAction* a : nav.ShortcutActions())
        EXPECT_FALSE(a->isEnabled());
    type(&edit, QStringLiteral("x"));
    mouseClick(nav.Button(TBiDiDBNavigator::nbPost));
}

// ---------------------------------------------------------------------------
// Data-aware time edit

class DataAwareTimeEdit : public DataAwareEdit {
protected:
    // The time edit is bound to SAAT on top of the base fixture's table and PLAKA edit.
    void SetUp() override {
        DataAwareEdit::SetUp();
        saat.SetDataSource(&t);
        saat.SetDataField("SAAT");
    }
    TMvDBTimeEdit saat;
};

// A blank time shows the "__:__" mask, and Time() returns 1.0 for it.
TEST_F(DataAwareTimeEdit, ShowsTheTimeOrBlanksAndIsReadOnlyWhileBrowsing) {
    EXPECT_EQ(saat.text(), QStringLiteral("07:05"));
    EXPECT_TRUE(saat.isReadOnly());
    t.next();
    EXPECT_EQ(saat.text(), QStringLiteral("__:__"));
    EXPECT_DOUBLE_EQ(saat.Time(), 1.0);
}

// Digits typed from position 0 fill the mask, so "1330" becomes 13:30; the first digit starts the
// edit.
TEST_F(DataAwareTimeEdit, ADigitStartsTheEditAndTheTimeReachesTheField) {
    t.next();
    saat.setCursorPosition(0);
    type(&saat, QStringLiteral("1330"));
    EXPECT_EQ(t.state(), db::DataSetState::Edit);
    EXPECT_EQ(t.fieldByName("SAAT").asTime(), QTime(13, 30));
    t.post();
    EXPECT_EQ(t.fieldByName("SAAT").asTime(), QTime(13, 30));
}

// A single "7" at position 1 is completed with zeros when leaving, giving 07:00 in both the text
// and the field.
TEST_F(DataAwareTimeEdit, AHalfTypedTimeIsCompletedOnLeaving) {
    t.next();
    saat.setCursorPosition(1);
    type(&saat, QStringLiteral("7"));
    leave(&saat);
    EXPECT_EQ(saat.text(), QStringLiteral("07:00"));
    EXPECT_EQ(t.fieldByName("SAAT").asTime(), QTime(7, 0));
}

// Leaving with an empty mask writes NULL to the field.
TEST_F(DataAwareTimeEdit, ABlankTimeClearsTheField) {
    saat.selectAll();
    keyClick(&saat, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(t.state(), db::DataSetState::Edit) << "Delete starts the edit";
    leave(&saat);
    EXPECT_TRUE(t.fieldByName("SAAT").isNull());
    t.post();
    EXPECT_TRUE(t.fieldByName("SAAT").isNull());
}

// The mask rejects letters, so the text stays "07:05" and no edit starts.
TEST_F(DataAwareTimeEdit, LettersNeitherStartTheEditNorShow) {
    type(&saat, QStringLiteral("ab"));
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
    EXPECT_EQ(saat.text(), QStringLiteral("07:05"));
}

// ---------------------------------------------------------------------------
// A real database

class DataAwareEditDatabase : public ::testing::Test {
protected:
    void SetUp() override { YetkiliGiris = true; }
    QVariant scalar(const QString& sql) { return dm.scalar(sql); }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

// onNewRecord sets key 1 so the posted row can be read back by SQL. The Turkish text must survive
// the trip to the database unchanged, and no message box may appear. The bindings and the handler
// are cleared at the end because the data module's dataset outlives the local widgets.
TEST_F(DataAwareEditDatabase, TypedTextIsPostedThroughTheNavigator) {
    db::DataSet& firma = dm->Firma_Ds;
    firma.onNewRecord = [](db::DataSetBase& d) { d.fieldByName("BLCFKODU").setValue(1); };
    firma.open();
    QWidget form;
    auto* nav = new TBiDiDBNavigator(&form);
    auto* edit = new TMvDBCustomEdit(&form);
    nav->SetDataSource(&firma);
    edit->SetDataSource(&firma);
    edit->SetDataField("FIRMA");

    mouseClick(nav->Button(TBiDiDBNavigator::nbInsert));
    ASSERT_EQ(firma.state(), db::DataSetState::Insert);
    type(edit, QString::fromUtf8("Çekici Şahin Iğdır"));
    mouseClick(nav->Button(TBiDiDBNavigator::nbPost));
    EXPECT_EQ(firma.state(), db::DataSetState::Browse);
    EXPECT_EQ(scalar("SELECT FIRMA FROM CEKICI_FIRMA WHERE BLCFKODU = 1").toString(),
              QString::fromUtf8("Çekici Şahin Iğdır"));

    // editing an existing record; the edit starts by typing
    edit->end(false);
    type(edit, QStringLiteral(" A.Ş."));
    EXPECT_EQ(firma.state(), db::DataSetState::Edit);
    EXPECT_TRUE(nav->Button(TBiDiDBNavigator::nbPost)->isEnabled());
    mouseClick(nav->Button(TBiDiDBNavigator::nbPost));
    EXPECT_EQ(scalar("SELECT FIRMA FROM CEKICI_FIRMA WHERE BLCFKODU = 1").toString(),
              QString::fromUtf8("Çekici Şahin Iğdır A.Ş."));
    edit->SetDataSource(nullptr);
    nav->SetDataSource(nullptr);
    firma.onNewRecord = nullptr;
    EXPECT_EQ(kutular.count(), 0);
}

// The second part edits the record just posted: Delete on the selected mask starts the edit,
// leaving writes NULL, and the column reads back as NULL.
TEST_F(DataAwareEditDatabase, TimesArePostedAndABlankTimeBecomesNull) {
    db::DataSet& hareket = dm->HareketAra_Ds;
    hareket.onNewRecord = [](db::DataSetBase& d) { d.fieldByName("BLHRKKODU").setValue(7); };
    hareket.open();
    TMvDBTimeEdit saat;
    saat.SetDataSource(&hareket);
    saat.SetDataField("GIRISSAATI");
    hareket.append();
    saat.setCursorPosition(0);
    type(&saat, QStringLiteral("0930"));
    leave(&saat);
    hareket.post();
    EXPECT_EQ(scalar("SELECT GIRISSAATI FROM HAREKET WHERE BLHRKKODU = 7").toTime(), QTime(9, 30));

    saat.selectAll();
    keyClick(&saat, Qt::Key_Delete, QStringLiteral("\x7f"));
    leave(&saat);
    hareket.post();
    EXPECT_TRUE(scalar("SELECT GIRISSAATI FROM HAREKET WHERE BLHRKKODU = 7").isNull());
    saat.SetDataSource(nullptr);
    hareket.onNewRecord = nullptr;
}

// Typing into an edit bound to this query must leave the query browsing.
TEST_F(DataAwareEditDatabase, AReadOnlyQueryIsNeverEdited) {
    db::DataSet& sorgu = dm->QAbone;
    sorgu.open();
    TMvDBCustomEdit e;
    e.SetDataSource(&sorgu);
    e.SetDataField("PLAKA");
    type(&e, QStringLiteral("X"));
    EXPECT_EQ(sorgu.state(), db::DataSetState::Browse);
    e.SetDataSource(nullptr);
}

} // namespace
