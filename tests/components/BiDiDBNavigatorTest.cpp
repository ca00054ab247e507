// The navigator: its buttons follow the dataset's state and act on it; its
// shortcut actions; mirroring.
#include "components/BiDiDBNavigator.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/components/BilesenTestYardimci.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QToolButton>
#include <QWindow>

#include <functional>

// Delivers a key as the window system does, so that shortcuts are matched.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

using namespace bilesentest;
using Nav = TBiDiDBNavigator;

namespace {

// Builds a mask by OR-ing ButtonBit of each listed button, so bits({nbNext, nbLast}) sets exactly
// those two bits. The state cases compare such masks with enabledButtons, which uses 1 << index.
// The two only agree when ButtonBit gives that same bit for each button.
int bits(std::initializer_list<Nav::TNavigateBtn> list) {
    int m = 0;
    for (auto b : list)
        m |= Nav::ButtonBit(b);
    return m;
}

// Walks every index from 0 to ButtonCount-1, casts it to the button enum and sets bit i when that
// button is enabled. A navigator with nothing enabled gives 0.
int enabledButtons(const Nav& n) {
    int m = 0;
    for (int i = 0; i < Nav::ButtonCount; ++i)
        if (n.Button(static_cast<Nav::TNavigateBtn>(i))->isEnabled())
            m |= 1 << i;
    return m;
}

// Turns a mask into a comma-joined list of names in index order, so a failed comparison shows
// button names instead of a number. For example, bits 2 and 3 give "next,last". The ad table has
// to follow the enum order.
QString names(int mask) {
    static const char* const ad[] = {"first", "prior", "next", "last", "insert",
                                     "delete", "edit", "post", "cancel", "refresh"};
    QStringList l;
    for (int i = 0; i < Nav::ButtonCount; ++i)
        if (mask & (1 << i))
            l << QLatin1String(ad[i]);
    return l.join(u',');
}

// Adds an integer column NO and opens the table, then appends and posts rows numbered 1 to rows.
// It ends on the first row, which recNo reports as 0. With rows 0 the table is open and empty.
void fill(db::MemTable& t, int rows) {
    t.addField("NO", db::FieldType::Integer);
    t.open();
    for (int i = 1; i <= rows; ++i) {
        t.append();
        t.fieldByName("NO").setValue(i);
        t.post();
    }
    t.first();
}

// One scenario: how many rows to fill, a step run on the table after the navigator is attached,
// and the mask of buttons expected to be enabled afterwards.
struct StateCase {
    const char* name;
    int rows;
    std::function<void(db::MemTable&)> step;
    int enabled;
};

// gtest prints a parameter with this, so a failure shows the case name rather than the struct's
// bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class BiDiDBNavigatorState : public ::testing::TestWithParam<StateCase> {};

// The data source is set before the step, so every case checks that the navigator follows changes
// made after it was attached. Comparing name lists makes a mismatch readable.
TEST_P(BiDiDBNavigatorState, ButtonsFollowTheDataset) {
    const StateCase& c = GetParam();
    db::MemTable t("T");
    fill(t, c.rows);
    Nav nav;
    nav.SetDataSource(&t);
    c.step(t);
    pump();   // the navigator looks again once the current event is done
    EXPECT_EQ(names(enabledButtons(nav)).toStdString(), names(c.enabled).toStdString()) << c.name;
}

using B = Nav::TNavigateBtn;
// The four movement buttons. Refresh is in none of the expected masks.
const int kMoves = bits({Nav::nbFirst, Nav::nbPrior, Nav::nbNext, Nav::nbLast});
// Insert, delete and edit: the buttons expected in browse state on a non-empty table.
const int kBrowse = bits({Nav::nbInsert, Nav::nbDelete, Nav::nbEdit});

// Case names contain spaces and cannot be test names, so the generator uses the index. PrintTo and
// the streamed name show the readable one. "next past the last row" uses 2 rows, so the second
// next runs from the last row and must leave prior and first enabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, BiDiDBNavigatorState,
    ::testing::Values(
        StateCase{"closed", 3, [](db::MemTable& t) { t.close(); }, 0},
        // edit on an empty dataset inserts, so it stays enabled as in the classic navigator
        StateCase{"empty", 0, [](db::MemTable&) {}, bits({Nav::nbInsert, Nav::nbEdit})},
        StateCase{"at the first row", 3, [](db::MemTable&) {}, bits({Nav::nbNext, Nav::nbLast}) | kBrowse},
        StateCase{"in the middle", 3, [](db::MemTable& t) { t.next(); }, kMoves | kBrowse},
        StateCase{"at the last row", 3, [](db::MemTable& t) { t.last(); }, bits({Nav::nbFirst, Nav::nbPrior}) | kBrowse},
        StateCase{"next past the last row", 2, [](db::MemTable& t) { t.next(); t.next(); },
                  bits({Nav::nbFirst, Nav::nbPrior}) | kBrowse},
        StateCase{"first after moving", 3, [](db::MemTable& t) { t.last(); t.first(); },
                  bits({Nav::nbNext, Nav::nbLast}) | kBrowse},
        StateCase{"editing", 3, [](db::MemTable& t) { t.next(); t.edit(); },
                  kMoves | bits({Nav::nbInsert, Nav::nbDelete, Nav::nbPost, Nav::nbCancel})},
        StateCase{"inserting into an empty table", 0, [](db::MemTable& t) { t.append(); },
                  kMoves | bits({Nav::nbInsert, Nav::nbDelete, Nav::nbPost, Nav::nbCancel})},
        StateCase{"posted", 3, [](db::MemTable& t) { t.next(); t.edit(); t.fieldByName("NO").setValue(9); t.post(); },
                  kMoves | kBrowse},
        StateCase{"cancelled insert leaves it empty", 0, [](db::MemTable& t) { t.append(); t.cancel(); },
                  bits({Nav::nbInsert, Nav::nbEdit})},
        StateCase{"last row deleted", 1, [](db::MemTable& t) { t.remove(); }, bits({Nav::nbInsert, Nav::nbEdit})}),
    [](const ::testing::TestParamInfo<StateCase>& i) { return "Case" + std::to_string(i.index); });

// With no data source the mask is 0 and every shortcut action is disabled.
TEST(BiDiDBNavigator, NothingIsEnabledWithoutADataset) {
    Nav nav;
    EXPECT_EQ(enabledButtons(nav), 0);
    for (QAction* a : nav.ShortcutActions())
        EXPECT_FALSE(a->isEnabled());
}

TEST(BiDiDBNavigator, ButtonsActOnTheDataset) {
    db::MemTable t("T");
    fill(t, 3);
    Nav nav;
    nav.SetDataSource(&t);
    std::vector<Nav::TNavigateBtn> oncesi, sonrasi;
    nav.BeforeAction = [&](Nav*, Nav::TNavigateBtn b) { oncesi.push_back(b); };
    nav.OnClick = [&](Nav*, Nav::TNavigateBtn b) { sonrasi.push_back(b); };
    mouseClick(nav.Button(Nav::nbLast));
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_FALSE(nav.Button(Nav::nbNext)->isEnabled()) << "at once, without waiting";
    mouseClick(nav.Button(Nav::nbPrior));
    EXPECT_EQ(t.recNo(), 1);
    mouseClick(nav.Button(Nav::nbFirst));
    EXPECT_EQ(t.recNo(), 0);
    mouseClick(nav.Button(Nav::nbNext));
    EXPECT_EQ(t.recNo(), 1);
    mouseClick(nav.Button(Nav::nbEdit));
    EXPECT_EQ(t.state(), db::DataSetState::Edit);
    t.fieldByName("NO").setValue(20);
    mouseClick(nav.Button(Nav::nbCancel));
    EXPECT_EQ(t.fieldByName("NO").asInteger(), 2);
    mouseClick(nav.Button(Nav::nbInsert));
    EXPECT_EQ(t.state(), db::DataSetState::Insert);
    t.fieldByName("NO").setValue(15);
    mouseClick(nav.Button(Nav::nbPost));
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(t.fieldByName("NO").asInteger(), 15);
    EXPECT_EQ(oncesi.size(), 8u);
    EXPECT_EQ(sonrasi.size(), 8u);
    EXPECT_EQ(sonrasi.back(), Nav::nbPost);
}

// The responder is given Cancel, then Ok. The first delete is cancelled and keeps 3 rows; the
// second deletes one. After SetConfirmDelete(false) the third deletes without asking, so the
// responder count stays at 2.
TEST(BiDiDBNavigator, DeleteAsksFirstUnlessToldNotTo) {
    db::MemTable t("T");
    fill(t, 3);
    Nav nav;
    nav.SetDataSource(&t);
    ui::ScriptedResponder kutular{ui::Messages::Answer::Cancel, ui::Messages::Answer::Ok};
    mouseClick(nav.Button(Nav::nbDelete));
    EXPECT_EQ(t.recordCount(), 3);
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Delete record?"));
    mouseClick(nav.Button(Nav::nbDelete));
    EXPECT_EQ(t.recordCount(), 2);
    nav.SetConfirmDelete(false);
    mouseClick(nav.Button(Nav::nbDelete));
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(kutular.count(), 2);
}

// A BeforeAction that calls ui::Abort must stop the whole click: the cursor stays on row 0 and
// OnClick never runs.
TEST(BiDiDBNavigator, ABeforeActionThatAbortsStopsTheClick) {
    db::MemTable t("T");
    fill(t, 3);
    Nav nav;
    nav.SetDataSource(&t);
    int sonra = 0;
    nav.BeforeAction = [](Nav*, Nav::TNavigateBtn) { ui::Abort(); };
    nav.OnClick = [&](Nav*, Nav::TNavigateBtn) { ++sonra; };
    mouseClick(nav.Button(Nav::nbNext));
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(sonra, 0);
}

// The order of this list must match the order of ShortcutActions. PortableText gives key names
// that do not depend on locale or platform.
TEST(BiDiDBNavigator, ShortcutActionsHaveTheClassicKeys) {
    Nav nav;
    const QStringList beklenen{"Ctrl+PgUp", "PgUp", "PgDown", "Ctrl+PgDown", "Ctrl+F2", "Ctrl+F3", "Alt+F2", "F3"};
    QStringList kisayollar;
    for (QAction* a : nav.ShortcutActions())
        kisayollar << a->shortcut().toString(QKeySequence::PortableText);
    EXPECT_EQ(kisayollar, beklenen);
}

// With OldCreator off, the list gets no actions and every action stays disabled. Triggering each
// one directly, even the data-changing ones, must leave row 0 current and 3 rows.
TEST(BiDiDBNavigator, WithOldCreatorOffTheActionsAreNotBound) {
    db::MemTable t("T");
    fill(t, 3);
    QObject liste;
    Nav nav;
    nav.SetOldCreator(false);
    nav.SetDataSourceAct(&t);
    nav.SetActionList(&liste);
    EXPECT_TRUE(liste.findChildren<QAction*>().isEmpty());
    for (QAction* a : nav.ShortcutActions()) {
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(t.recordCount(), 3);
}

// Shortcuts only fire in the active window, hence the activation and the assert. Alt+F2 posts the
// pending 42. PgDown then moves from 0 to 1, and Ctrl+PgDown to the last row, 2. Ctrl+F2 inserts
// and F3 ends the insert, back to browse with 3 rows. Only presses are sent for these, so they act
// on press. Once the list is removed, PgUp leaves row 2.
TEST(BiDiDBNavigator, AltF2PostsTheRecordOfTheActionDataset) {
    db::MemTable t("T");
    fill(t, 3);
    QWidget form;
    QObject liste;
    liste.setObjectName(QStringLiteral("ActionList1"));
    auto* nav = new Nav(&form);
    nav->SetDataSourceAct(&t);
    nav->SetActionList(&liste);
    EXPECT_EQ(liste.findChildren<QAction*>().size(), 8) << "the actions joined the list";
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    pump();
    ASSERT_TRUE(form.isActiveWindow());

    t.edit();
    t.fieldByName("NO").setValue(42);
    pump();
    qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, Qt::Key_F2, Qt::AltModifier);
    qt_handleKeyEvent(form.windowHandle(), QEvent::KeyRelease, Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
    EXPECT_EQ(t.fieldByName("NO").asInteger(), 42);

    qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(t.recNo(), 1);
    qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(t.recNo(), 2);
    qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(t.state(), db::DataSetState::Insert);
    qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
    EXPECT_EQ(t.recordCount(), 3);

    // without a list the shortcuts do nothing
    nav->SetActionList(nullptr);
    qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    EXPECT_EQ(t.recNo(), 2);
}

// The navigator gets its list before it has a parent, then moves into a panel. Each pass first
// restores shown, enabled and panel-shown, then applies one state. PgDown must still move one row
// each time, giving 1, 2 and 3. With 4 rows none of the passes reaches past the end.
TEST(BiDiDBNavigator, ShortcutsWorkOnTheFormWhateverTheNavigatorsState) {
    db::MemTable t("T");
    fill(t, 4);
    QWidget form;
    QObject liste;
    auto* panel = new QWidget(&form);
    auto* nav = new Nav;   // placed on its form after the list is set
    nav->SetDataSourceAct(&t);
    nav->SetActionList(&liste);
    nav->setParent(panel);
    form.show();
    QApplication::setActiveWindow(&form);
    pump();
    ASSERT_TRUE(form.isActiveWindow());
    auto pgDn = [&] {
        qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        qt_handleKeyEvent(form.windowHandle(), QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    };

    struct Case {
        const char* state;
        std::function<void()> set;
    } cases[] = {
        {"hidden", [&] { nav->hide(); }},
        {"disabled", [&] { nav->setEnabled(false); }},
        {"inside a hidden panel", [&] { panel->hide(); }},
    };
    int beklenen = 0;
    for (const Case& c : cases) {
        nav->show();
        nav->setEnabled(true);
        panel->show();
        c.set();
        pump();
        pgDn();
        EXPECT_EQ(t.recNo(), ++beklenen) << c.state;
    }
}

// The list is destroyed at the end of the block. A QObject deletes its children, so the navigator
// has to take the actions back, reparenting all 8 to itself, and clear ActionList.
TEST(BiDiDBNavigator, ActionsComeBackWhenTheirListGoes) {
    Nav nav;
    {
        QObject liste;
        nav.SetActionList(&liste);
        EXPECT_EQ(liste.findChildren<QAction*>().size(), 8);
    }
    EXPECT_EQ(nav.ActionList(), nullptr);
    EXPECT_EQ(nav.ShortcutActions().size(), 8);
    for (QAction* a : nav.ShortcutActions())
        EXPECT_EQ(a->parent(), &nav);
}

// First gets a red glyph and last a blue one. At 240 wide, left to right puts first left of last.
// Right to left reverses the positions, and the first button then shows the blue glyph at its
// centre pixel (8,8). GlyphFirst still returns red, so the swap only changes what is drawn.
TEST(BiDiDBNavigator, RightToLeftMirrorsTheButtonsAndSwapsTheArrowGlyphs) {
    QPixmap ilk(16, 16), son(16, 16);
    ilk.fill(Qt::red);
    son.fill(Qt::blue);
    QWidget form;
    auto* nav = new Nav(&form);
    nav->resize(240, 25);
    nav->SetGlyphFirst(ilk);
    nav->SetGlyphLast(son);
    form.show();
    pump();
    EXPECT_FALSE(nav->Mirrored());
    EXPECT_LT(nav->Button(Nav::nbFirst)->x(), nav->Button(Nav::nbLast)->x());
    nav->SetBiDiMode(Nav::bdRightToLeft);
    pump();
    EXPECT_TRUE(nav->Mirrored());
    EXPECT_GT(nav->Button(Nav::nbFirst)->x(), nav->Button(Nav::nbLast)->x());
    const QImage shown = nav->Button(Nav::nbFirst)->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(QColor(shown.pixel(8, 8)), QColor(Qt::blue)) << "the first button shows the last glyph";
    EXPECT_EQ(QColor(nav->GlyphFirst().toImage().pixel(8, 8)), QColor(Qt::red));
}

// The navigator is never shown, so isHidden is used: isVisible would be false for every button.
// First and Edit are outside the mask and hidden; Prior is inside it.
TEST(BiDiDBNavigator, VisibleButtonsHideTheOthers) {
    Nav nav;
    nav.SetVisibleButtons(bits({Nav::nbPrior, Nav::nbNext, Nav::nbInsert, Nav::nbDelete, Nav::nbPost,
                                Nav::nbCancel, Nav::nbRefresh}));
    EXPECT_TRUE(nav.Button(Nav::nbFirst)->isHidden());
    EXPECT_FALSE(nav.Button(Nav::nbPrior)->isHidden());
    EXPECT_TRUE(nav.Button(Nav::nbEdit)->isHidden());
}

} // namespace
