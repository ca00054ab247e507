/*
 * Tests the main window's deferred start-up. They check the caption and named controls it is built
 * with, and that the start sequence runs once on the first activation or showing. That sequence
 * connects to the database, sets the program clock from the test's time and tick count, starts the
 * 500 ms clock timer and writes the activity log's opening line. Other tests cover closing when
 * the connection is refused, fails or has no connect function, the single closing line, and a
 * first argument that puts the program into restore mode.
 */
#include "tests/mainwindow/AnaFFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <stdexcept>

using A = ui::Messages::Answer;

namespace {
using AnaFStartup = AnaFFixture;
}

TEST_F(AnaFStartup, WindowCarriesItsCaptionAndNamedControls) {
    EXPECT_EQ(f->windowTitle(), "Mordaven Vandrel s2.01.01.01");
    EXPECT_EQ(QString::fromUtf8(UygulamaBasligi), "Mordaven Vandrel");
    EXPECT_EQ(f->findChild<QLineEdit*>("EditPlaka"), f->EditPlaka);
    EXPECT_EQ(f->findChild<QLabel*>("SaatText"), f->SaatText);
    EXPECT_EQ(f->findChild<QStatusBar*>("StatusBar1"), f->StatusBar1);
    // Eight labels form the status bar panels; the clock tests read the date from panel 3.
    EXPECT_EQ(f->StatusBar1->findChildren<QLabel*>().size(), 8);
    auto* timer = f->findChild<QTimer*>("TimerSAAT");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 500);
    // The timer stays off until the start-up runs.
    EXPECT_FALSE(timer->isActive());
    auto* kapat = f->findChild<QAction*>("Kapat");
    ASSERT_NE(kapat, nullptr);
    EXPECT_EQ(kapat->shortcut(), QKeySequence(Qt::Key_Escape));
    auto* debug = f->findChild<QAction*>("Debug");
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->shortcut(), QKeySequence("Ctrl+Alt+T"));
    EXPECT_TRUE(f->findChild<QWidget*>("DebugPanel")->isHidden());
}

// Two activations before the posted start-up runs still start it once, and the one after posts
// nothing, so the database is connected a single time.
TEST_F(AnaFStartup, FirstActivationRunsTheSequenceOnce) {
    f->show();
    f->FormActivate();
    f->FormActivate();
    QCoreApplication::sendPostedEvents(f.get());
    f->FormActivate();  // an activation after the sequence posts nothing
    QCoreApplication::sendPostedEvents(f.get());

    EXPECT_EQ(baglanmaSayisi, 1);
    EXPECT_FALSE(AcilisBekliyor);
    EXPECT_EQ(ProgramZamani, baslangic());
    EXPECT_EQ(ProgramTarihi, QDate(2024, 5, 17));
    EXPECT_EQ(ProgramSaati, QTime(10, 15, 30));
    EXPECT_EQ(SonTikSayisi, 5000u);
    EXPECT_TRUE(f->TimerSAAT->isActive());
    EXPECT_EQ(f->focusWidget(), f->EditPlaka);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(logBaytlari(), QByteArray("17.05.2024 10:15:30 program calisti. \r\n"));
    EXPECT_EQ(kutular.count(), 0);
}

// An activation through the window system, not a direct FormActivate call, must reach the same
// start. The loop allows up to 200 rounds of 10 ms.
TEST_F(AnaFStartup, ShownWindowStartsByItselfWhenActivated) {
    f->show();
    f->activateWindow();
    for (int i = 0; i < 200 && AcilisBekliyor; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(AcilisBekliyor);
    EXPECT_EQ(baglanmaSayisi, 1);
}

// A refused connection still logs the start line, then adds a closing line and leaves the timer
// stopped.
TEST_F(AnaFStartup, WithoutADatabaseConnectionTheWindowCloses) {
    f->Baglanti.VeritabaniBaglan = [] { return false; };
    f->show();
    acilis();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(logSatirlari(), (QStringList{"17.05.2024 10:15:30 program calisti. ",
                                           "17.05.2024 10:15:30 program kapandi."}));
    EXPECT_FALSE(f->TimerSAAT->isActive());
}

TEST_F(AnaFStartup, WithoutAConnectFunctionTheDataModuleDecides) {
    f->Baglanti.VeritabaniBaglan = nullptr;  // no data module here: not connected
    f->show();
    acilis();
    EXPECT_FALSE(f->isVisible());
}

// The exception becomes one Bilgi box with the standard prefix, and the window closes as for a
// refused connection.
TEST_F(AnaFStartup, AFailedConnectIsShownAndClosesTheWindow) {
    f->Baglanti.VeritabaniBaglan = []() -> bool { throw std::runtime_error("no server"); };
    f->show();
    acilis();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, "Bilgi");
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Programda bir hatayla karşılaşıldı!..\nno server"));
    EXPECT_FALSE(f->isVisible());
}

// A file named timelog blocks the folder, so the start line cannot be written. The error is shown,
// but the start-up finishes and the clock runs.
TEST_F(AnaFStartup, AnActivityLogThatCannotBeWrittenIsReportedAndTheStartGoesOn) {
    QFile blocker(QDir(home.path()).filePath("timelog"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder belongs
    blocker.close();
    f->show();
    acilis();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.startsWith(
        QString::fromUtf8("Programda bir hatayla karşılaşıldı!..\n")));
    EXPECT_FALSE(AcilisBekliyor);
    EXPECT_TRUE(f->TimerSAAT->isActive());
}

// tik(1500) puts the program time at 10:15:31. The second close must not add another line.
TEST_F(AnaFStartup, ClosingWritesTheClosingLineOnce) {
    f->show();
    acilis();
    tik(1500);
    f->close();
    f->close();
    EXPECT_EQ(logSatirlari(), (QStringList{"17.05.2024 10:15:30 program calisti. ",
                                           "17.05.2024 10:15:31 program kapandi."}));
    EXPECT_FALSE(f->TimerSAAT->isActive());
}

// Closed before any start-up, the window never creates the timelog folder.
TEST_F(AnaFStartup, ClosingBeforeTheStartWritesNoLine) {
    f->show();
    f->close();
    EXPECT_FALSE(QDir(home.path()).exists("timelog"));
}

// The first argument "-g" in any letter case is the restore mode: without
// a login that runs the restore the window closes after the start.
struct RestoreCase {
    // Arguments handed to the window before it starts.
    QStringList args;
    // Whether restore mode is expected, which also means the window closes after the start.
    bool restore;
    // Suffix used as the test name.
    const char* name;
};
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class AnaFStartupRestore : public AnaFFixture, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(AnaFStartupRestore, FirstArgumentSetsRestoreMode) {
    f->Argumanlar = GetParam().args;
    f->show();
    acilis();
    EXPECT_EQ(GeriYuklemeModu, GetParam().restore);
    EXPECT_EQ(f->isVisible(), !GetParam().restore);
}

// Only an exact -g or -G as the first argument counts; arguments after it are ignored. -gx, -sp
// and a -g in second place do not count.
INSTANTIATE_TEST_SUITE_P(Args, AnaFStartupRestore,
                         ::testing::Values(RestoreCase{{"-g"}, true, "g"},
                                           RestoreCase{{"-G"}, true, "UpperG"},
                                           RestoreCase{{"-g", "x"}, true, "gThenMore"},
                                           RestoreCase{{"-gx"}, false, "gx"},
                                           RestoreCase{{"-sp"}, false, "sp"},
                                           RestoreCase{{"x", "-g"}, false, "gSecond"},
                                           RestoreCase{{}, false, "none"}),
                         [](const auto& i) { return std::string(i.param.name); });

// A display without a window manager never activates the window: showing it
// starts the deferred start-up all the same, and only once.
TEST_F(AnaFFixture, FirstShowingStartsTheStartUpOnce) {
    // show posts the start-up, and delivering posted events runs it. Hiding, showing again and
    // activating must not post a second one.
    f->show();
    QCoreApplication::sendPostedEvents(f.get());
    EXPECT_EQ(baglanmaSayisi, 1);
    f->hide();
    f->show();
    f->FormActivate();
    QCoreApplication::sendPostedEvents(f.get());
    EXPECT_EQ(baglanmaSayisi, 1);
}
