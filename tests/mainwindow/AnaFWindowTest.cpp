// Window-level handlers: closing with Esc, the debug panel, keys typed
// anywhere going to the plate box.
#include "tests/mainwindow/AnaFFixture.h"

#include "components/MvNotify.h"
#include "components/NotifyU.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

using A = ui::Messages::Answer;
using B = ui::Messages::Buttons;
using I = ui::Messages::Icon;

namespace {

// Each window test starts from a shown window whose start-up has finished, and holds the Esc
// action named Kapat.
class AnaFWindow : public AnaFFixture {
protected:
    void SetUp() override {
        AnaFFixture::SetUp();
        f->show();
        acilis();
        ASSERT_FALSE(AcilisBekliyor);
        kapat = f->findChild<QAction*>("Kapat");
        ASSERT_NE(kapat, nullptr);
    }

    // Adds a control to the window's body.
    template <class W>
    W* ekle(const QString& ad) {
        // Added to the central widget's layout and shown, so it can take focus like any control of
        // the window.
        auto* w = new W(f->centralWidget());
        w->setObjectName(ad);
        f->centralWidget()->layout()->addWidget(w);
        w->show();
        return w;
    }

    // Sends the key press straight to the receiver, then delivers posted events, so any forwarded
    // text or focus change is in place before the test checks it.
    void tus(QWidget* alici, Qt::Key key, const QString& metin,
             Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mod, metin);
        QApplication::sendEvent(alici, &e);
        QCoreApplication::sendPostedEvents();
    }

    QAction* kapat = nullptr;
};

} // namespace

// With a half-typed plate, Esc clears it instead of asking: no box, and the window stays.
TEST_F(AnaFWindow, EscWithAHalfTypedPlateClearsItWithoutAsking) {
    f->EditPlaka->setText("34 AB");
    kapat->trigger();
    EXPECT_TRUE(f->EditPlaka->text().isEmpty());
    EXPECT_EQ(kutular.count(), 0);
    EXPECT_TRUE(f->isVisible());
}

// With the plate empty, Esc asks, and the queued Cancel answer keeps the window open.
TEST_F(AnaFWindow, EscOnAnEmptyPlateAsksAndCancelKeepsTheWindow) {
    kutular.enqueue(A::Cancel);
    kapat->trigger();
    ASSERT_EQ(kutular.count(), 1);  // the cancel itself shows nothing
    const ui::MessageRecord r = kutular.last();
    EXPECT_EQ(r.caption, "Soru");
    EXPECT_EQ(r.text, QString::fromUtf8("Programı kapatmak istediğinizden emin misiniz?"));
    EXPECT_EQ(r.buttons, B::OkCancel);
    EXPECT_EQ(r.icon, I::Question);
    // Cancel is the default: Esc then Enter keeps the program open.
    EXPECT_EQ(r.defaultAnswer, A::Cancel);
    EXPECT_TRUE(f->isVisible());
    // Only the start-up line is in the log, so a cancelled close writes no closing line.
    EXPECT_EQ(logSatirlari().size(), 1);
}

// OK closes the window and writes the closing line at the unchanged program time.
TEST_F(AnaFWindow, EscOnAnEmptyPlateAndOkClosesTheWindow) {
    kutular.enqueue(A::Ok);
    kapat->trigger();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(logSatirlari().value(1), "17.05.2024 10:15:30 program kapandi.");
}

// The menu's and the tool bar's "Kapat" and the window's close box ask the
// same question; only OK closes.
TEST_F(AnaFWindow, KapatAndTheCloseBoxAskFirst) {
    // Kapat1 is the menu entry, looked up by name through the window.
    QAction* kapat1 = f->MenuOgesi("Kapat1");
    ASSERT_NE(kapat1, nullptr);
    kutular.enqueue(A::Cancel);
    kapat1->trigger();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Programı kapatmak istediğinizden emin misiniz?"));
    EXPECT_EQ(kutular.last().defaultAnswer, A::Cancel);
    EXPECT_TRUE(f->isVisible());

    // The close box: a close event from the window system.
    kutular.enqueue(A::Cancel);
    // Marked spontaneous so the window handles it as a close from the window system's close box.
    QCloseEvent kutu;
    QSpontaneKeyEvent::setSpontaneous(&kutu);
    QCoreApplication::instance()->notify(f.get(), &kutu);   // sendEvent would clear the mark
    // Cancel leaves the event ignored, which keeps the window open.
    EXPECT_FALSE(kutu.isAccepted());
    EXPECT_EQ(kutular.count(), 2);
    EXPECT_TRUE(f->isVisible());

    kutular.enqueue(A::Ok);
    kapat1->trigger();
    EXPECT_EQ(kutular.count(), 3);
    EXPECT_FALSE(f->isVisible());
}

// Notifications stack above the status bar, whose right-hand panels stay
// in view.
TEST_F(AnaFWindow, NotificationsStayAboveTheStatusBar) {
    ASSERT_NE(f->MvNotify1, nullptr);
    // A fixed size gives a known status bar position to compare against.
    f->setGeometry(QRect(0, 0, 1366, 768));
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->StatusBar1->isVisible());
    // The status bar's global top edge; the notifier's work area and every pop-up must end above
    // it.
    const int ust = f->StatusBar1->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_LT(f->MvNotify1->CalismaAlani().bottom(), ust);
    f->MvNotify1->Notify(QStringLiteral("Deneme"), QStringLiteral("Bildirim"), QString(), 5000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->MvNotify1->Pencereler().isEmpty(); }, 3000));
    QTest::qWait(600);   // the pop-up slides into place
    for (QWidget* w : f->MvNotify1->Pencereler())
        EXPECT_LT(w->geometry().bottom(), ust) << w->geometry().bottom() << " " << ust;
    // Removes the pop-ups so they do not outlive the test's window.
    f->MvNotify1->ClearNotify();
}

TEST_F(AnaFWindow, CtrlAltTTogglesTheDebugPanel) {
    auto* debug = f->findChild<QAction*>("Debug");
    ASSERT_NE(debug, nullptr);
    debug->trigger();
    EXPECT_FALSE(f->DebugPanel->isHidden());
    debug->trigger();
    EXPECT_TRUE(f->DebugPanel->isHidden());
}

// The first key goes to the button. Focus then moves to the plate box, so the second key goes to
// whatever has focus now, and both digits end up in the plate.
TEST_F(AnaFWindow, TypingOnAnotherControlStartsAPlate) {
    auto* dugme = ekle<QPushButton>("DugmeX");
    dugme->setFocus();
    ASSERT_EQ(f->focusWidget(), dugme);
    tus(dugme, Qt::Key_3, "3");
    tus(f->focusWidget(), Qt::Key_4, "4");
    EXPECT_EQ(f->EditPlaka->text(), "34");
    EXPECT_EQ(f->focusWidget(), f->EditPlaka);
}

TEST_F(AnaFWindow, ShortcutsAndControlKeysAreNotTakenForThePlate) {
    auto* dugme = ekle<QPushButton>("DugmeX");
    struct Case {
        Qt::Key key;
        const char* text;
        Qt::KeyboardModifiers mod;
    };
    // Enter, Backspace, a Ctrl combination and an Alt combination are not plain plate text, so for
    // each one focus and plate stay as they were.
    const Case cases[] = {{Qt::Key_Return, "\r", Qt::NoModifier},
                          {Qt::Key_Backspace, "\b", Qt::NoModifier},
                          {Qt::Key_A, "\x01", Qt::ControlModifier},
                          {Qt::Key_A, "a", Qt::AltModifier}};
    for (const Case& c : cases) {
        dugme->setFocus();
        tus(dugme, c.key, c.text, c.mod);
        EXPECT_EQ(f->focusWidget(), dugme);
        EXPECT_TRUE(f->EditPlaka->text().isEmpty());
    }
}

// Controls that keep what is typed in them, by their names.
class AnaFWindowExempt : public AnaFWindow, public ::testing::WithParamInterface<const char*> {};

// A control whose name is on the window's exempt list keeps its own typed text and its focus.
TEST_P(AnaFWindowExempt, TypingInAnExemptControlStaysThere) {
    auto* kontrol = ekle<QLineEdit>(GetParam());
    kontrol->setFocus();
    tus(kontrol, Qt::Key_X, "x");
    EXPECT_EQ(kontrol->text(), "x");
    EXPECT_TRUE(f->EditPlaka->text().isEmpty());
    EXPECT_EQ(f->focusWidget(), kontrol);
}

INSTANTIATE_TEST_SUITE_P(Names, AnaFWindowExempt,
                         ::testing::Values("MemoACIKLA", "ComboUCRET", "EditTANIM1", "EditTANIM2",
                                           "CurrencyEditOtomatikOnay", "EditPlakaPtsGiris",
                                           "EditPlakaPtsCikis"), [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// The plate box receives the key normally, with no doubled character.
TEST_F(AnaFWindow, TypingInThePlateBoxStaysThere) {
    f->EditPlaka->setFocus();
    tus(f->EditPlaka, Qt::Key_3, "3");
    EXPECT_EQ(f->EditPlaka->text(), "3");
}

TEST_F(AnaFWindow, KeysOfOtherWindowsAreLeftAlone) {
    // A line edit with no parent is a window of its own, so its keys are not sent to the plate
    // box.
    QLineEdit baska;
    baska.setObjectName("Baska");
    baska.show();
    baska.setFocus();
    tus(&baska, Qt::Key_Q, "q");
    EXPECT_EQ(baska.text(), "q");
    EXPECT_TRUE(f->EditPlaka->text().isEmpty());
}
