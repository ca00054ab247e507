// The program clock and the activity log.
#include "tests/mainwindow/AnaFFixture.h"

#include "platform/db/DbError.h"
#include "platform/sys/IoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Starts every clock test from a finished start-up with a server clock the test controls. The hook
// counts each query in sunucuSorgusu and returns sunucuZamani, which a test may reset to empty to
// stand for a server that gives no time.
class AnaFSaat : public AnaFFixture {
protected:
    void SetUp() override {
        AnaFFixture::SetUp();
        f->Baglanti.SunucuZamaniAl = [this]() -> std::optional<QDateTime> {
            ++sunucuSorgusu;
            return sunucuZamani;
        };
        // The start-up must be done before any tick, since it sets the program time to the start
        // time, stores the tick count 5000 and starts the timer that the tests below build on.
        acilis();
        ASSERT_FALSE(AcilisBekliyor);
    }

    // An hour ahead of the start time 10:15:30, so a test can tell a jump to the server time from
    // normal stepping.
    std::optional<QDateTime> sunucuZamani = QDateTime(QDate(2024, 5, 17), QTime(11, 0, 0));
    int sunucuSorgusu = 0;
};

} // namespace

// One tik moves the tick count from 5000 to 5500 and the program time by those 500 ms. The second
// completes a whole second, 10:15:31, which both the clock label and the date panel show. No tick
// queries the server while the count keeps moving forward.
TEST_F(AnaFSaat, TicksAdvanceTheProgramClockAndItsDisplay) {
    tik();
    EXPECT_EQ(ProgramZamani, baslangic().addMSecs(500));
    EXPECT_EQ(SonTikSayisi, 5500u);
    tik();
    EXPECT_EQ(ProgramZamani, baslangic().addSecs(1));
    EXPECT_EQ(ProgramTarihi, QDate(2024, 5, 17));
    EXPECT_EQ(ProgramSaati, QTime(10, 15, 31));
    EXPECT_EQ(f->SaatText->text(), "10:15:31");
    EXPECT_EQ(f->StatusBar1Paneller[3]->text(), "17.05.2024 Cuma");
    EXPECT_EQ(sunucuSorgusu, 0);
}

// The tick count moved 2500 ms but the wall clock only 1000 ms. The program time takes the 2500,
// so a slow system clock does not slow the program clock.
TEST_F(AnaFSaat, TheClockFollowsTheTickCountNotTheWallClock) {
    saat->setTickCount(5000 + 2500);
    saat->setDateTime(baslangic().addSecs(1));  // wall clock runs slow
    f->TimerSAATTimer();
    EXPECT_EQ(ProgramZamani, baslangic().addMSecs(2500));
}

// 14 hours after 10:15:30 crosses midnight into 18 May, a Saturday. The date panel's day name must
// be worked out again, not just the time.
TEST_F(AnaFSaat, ADayChangeShowsTheNewDayName) {
    saat->setTickCount(5000 + 14 * 3600 * 1000);
    saat->setDateTime(baslangic().addSecs(14 * 3600));
    f->TimerSAATTimer();
    EXPECT_EQ(ProgramTarihi, QDate(2024, 5, 18));
    EXPECT_EQ(f->StatusBar1Paneller[3]->text(), "18.05.2024 Cumartesi");
}

// With the count still at the start-up's 5000, the handler asks the server once and takes its
// 11:00:00 as the program time. The stored count stays 5000, and the next 500 ms step builds on
// the server time.
TEST_F(AnaFSaat, AStoppedTickCountTakesTheServerTime) {
    f->TimerSAATTimer();  // the tick count did not move
    EXPECT_EQ(sunucuSorgusu, 1);
    EXPECT_EQ(ProgramZamani, *sunucuZamani);
    EXPECT_EQ(ProgramSaati, QTime(11, 0, 0));
    EXPECT_EQ(SonTikSayisi, 5000u);
    tik();
    EXPECT_EQ(ProgramZamani, sunucuZamani->addMSecs(500));
}

// 0xFFFFFE00 is near the top of the 32-bit range. Adding 0x400 wraps past zero to 0x200, below the
// stored count. The handler treats this like a stopped count: it makes one server query, takes the
// server time and stores the new small count as the base.
TEST_F(AnaFSaat, AWrappedTickCountTakesTheServerTimeInsteadOfANegativeStep) {
    saat->setTickCount(0xFFFFFE00u);
    tik();  // 0xFFFFFE00 + 500 is larger than 5000: a normal step
    const QDateTime onceki = ProgramZamani;
    saat->advance(0x400);  // wraps to a small count
    ASSERT_LT(saat->tickCount(), SonTikSayisi);
    f->TimerSAATTimer();
    EXPECT_EQ(sunucuSorgusu, 1);
    EXPECT_EQ(ProgramZamani, *sunucuZamani);
    EXPECT_NE(ProgramZamani, onceki);
    EXPECT_EQ(SonTikSayisi, saat->tickCount());
}

// With no server answer the program time stays as it was. The stored count is still renewed to the
// wrapped 100, so the following tick steps 500 ms from there.
TEST_F(AnaFSaat, WithoutAServerTheClockIsKeptAndTheTickCountRenewed) {
    sunucuZamani.reset();
    tik();
    const QDateTime kept = ProgramZamani;
    saat->setTickCount(100);  // wrapped
    f->TimerSAATTimer();
    EXPECT_EQ(ProgramZamani, kept);
    EXPECT_EQ(SonTikSayisi, 100u);
    tik();
    EXPECT_EQ(ProgramZamani, kept.addMSecs(500));
}

// The query throws and the error leaves the handler. The next tick moves the count forward, so it
// advances the clock by 500 ms and the server is not asked a second time.
TEST_F(AnaFSaat, AFailingServerIsAskedOnceAndTheClockGoesOn) {
    f->Baglanti.SunucuZamaniAl = [this]() -> std::optional<QDateTime> {
        ++sunucuSorgusu;
        throw db::DbError("connection lost to database", {335544741L});
    };
    EXPECT_THROW(f->TimerSAATTimer(), db::DbError);
    const QDateTime kept = ProgramZamani;
    tik();
    EXPECT_EQ(sunucuSorgusu, 1);
    EXPECT_EQ(ProgramZamani, kept.addMSecs(500));
}

// The minute counter grows by 500 per tick. After 119 ticks it is at 59500, and the log holds only
// the start-up line. The 120th tick reaches 60000, resets the counter to zero and writes the
// program time, 60 s after 10:15:30.
TEST_F(AnaFSaat, EverySixtySecondsTheProgramTimeIsLogged) {
    for (int i = 0; i < 119; ++i)
        tik();
    EXPECT_EQ(logSatirlari().size(), 1);
    EXPECT_EQ(DakikaSayaci, 59500);
    tik();
    EXPECT_EQ(DakikaSayaci, 0);
    EXPECT_EQ(logSatirlari(), (QStringList{"17.05.2024 10:15:30 program calisti. ",
                                           "17.05.2024 10:16:30"}));
}

// An error box raised by a tick (the activity log cannot be written) runs
// a nested loop: the program clock goes on while it is open.
TEST_F(AnaFSaat, TheClockGoesOnWhileAnErrorBoxOfATickIsOpen) {
    ASSERT_TRUE(QFile::remove(logYolu()));
    ASSERT_TRUE(QDir().mkdir(logYolu()));   // a folder where the log file goes: writing fails
    DakikaSayaci = 59500;                   // the next tick writes the log
    f->Baglanti.SunucuZamaniAl = nullptr;            // a tick count standing still keeps the clock
    QDateTime kutudaOnce, kutudaSonra;
    int kutu = 0;
    // The responder runs inside the error box. On its first call it advances the fake tick count
    // by 3000 ms, then waits 1300 ms of real time so the running 500 ms timer fires from the
    // nested loop, and records the program time before and after.
    auto onceki = ui::Messages::setResponder([&](const ui::MessageRecord&) {
        if (++kutu == 1) {
            kutudaOnce = ProgramZamani;
            saat->advance(3000);
            QTest::qWait(1300);   // the timer fires a few times while the box is open
            kutudaSonra = ProgramZamani;
        }
        return ui::Messages::Answer::Ok;
    });
    // The first timer shot sees a 500 ms step. That brings DakikaSayaci from 59500 to 60000, so
    // the handler tries to write the log into the folder, and the failure raises the box.
    saat->advance(500);
    f->TimerSAAT->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kutu > 0; }, 5000));
    f->TimerSAAT->stop();
    ui::Messages::setResponder(onceki);
    // All 3000 ms advanced while the box was open reached the program clock, so the ticks inside
    // the nested loop were not held back by the tick that opened the box.
    EXPECT_EQ(kutudaSonra, kutudaOnce.addMSecs(3000));
}

// The tick count moves 500 ms while the wall clock goes back an hour. The program time keeps the
// tick-based 10:15:30.500, and a line records the old and the new time. The following tik finds no
// further mismatch, so the log ends with just these two lines.
TEST_F(AnaFSaat, ChangingTheSystemTimeIsLoggedAndLeavesTheProgramClock) {
    saat->setTickCount(5500);
    saat->setDateTime(baslangic().addSecs(-3600).addMSecs(500));  // set back an hour
    f->TimerSAATTimer();
    EXPECT_EQ(ProgramZamani, baslangic().addMSecs(500));
    tik();  // no further change: no further line
    const QStringList satirlar = logSatirlari();
    ASSERT_EQ(satirlar.size(), 2);
    EXPECT_EQ(satirlar[1], QString::fromUtf8("Kullanıcı Zamanı Değiştirdi.17.05.2024 10:15:30 <->  "
                                             "17.05.2024 09:15:30"));
    // Code page 1254 on disk.
    EXPECT_TRUE(logBaytlari().contains("Kullan\xFD\x63\xFD Zaman\xFD De\xF0i\xFEtirdi."));
}

// The wall clock's offset from the tick-based time first becomes 1500 ms and then moves back by
// 1200 ms. Neither shift is logged as a time change.
TEST_F(AnaFSaat, SmallDriftOfTheWallClockIsNoTimeChange) {
    saat->setTickCount(5500);
    saat->setDateTime(baslangic().addMSecs(500 + 1500));
    f->TimerSAATTimer();
    saat->setTickCount(6000);
    saat->setDateTime(baslangic().addMSecs(1000 + 1500 - 1200));
    f->TimerSAATTimer();
    EXPECT_EQ(logSatirlari().size(), 1);
}

// The right side of the line is the new wall time, 02.01.2025 03:04:05, even when it lies in
// another year. The left side is the program time to the second.
TEST_F(AnaFSaat, TheTimeChangeLineUsesTheNewLocalTime) {
    saat->setTickCount(5500);
    saat->setDateTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    f->TimerSAATTimer();
    EXPECT_EQ(logSatirlari().value(1),
              QString::fromUtf8("Kullanıcı Zamanı Değiştirdi.17.05.2024 10:15:30 <->  02.01.2025 03:04:05"));
}

// The log file is moved aside only when strictly larger than 6,000,000 bytes.
struct BoyutCase {
    // Size the log file is set to before the write.
    qint64 boyut;
    // Whether that size is over the limit, so the file is renamed before the new line is written.
    bool tasinir;
};
// Names each case by its byte count in the test output.
void PrintTo(const BoyutCase& c, std::ostream* os) { *os << c.boyut; }

class AnaFSaatLogBoyutu : public AnaFSaat, public ::testing::WithParamInterface<BoyutCase> {};

// The moved-aside name is the log's name, an underscore, and the program date and time to the
// second. The new line then starts a fresh file of exactly 7 bytes, "satir" plus CR LF. At 6000000
// nothing moves and the same 7 bytes are appended.
TEST_P(AnaFSaatLogBoyutu, LargeLogIsMovedAsideUnderItsTimeStampedName) {
    const QString yol = logYolu();
    {
        QFile file(yol);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(GetParam().boyut));
    }
    // Gives the moved-aside name a known stamp, 17052024_235958.
    ProgramZamani = QDateTime(QDate(2024, 5, 17), QTime(23, 59, 58));
    f->ZamanLogYaz("satir");
    const QString kenar = logYolu("17052024_time.txt_17052024_235958.txt");
    if (GetParam().tasinir) {
        EXPECT_EQ(QFileInfo(kenar).size(), GetParam().boyut);
        EXPECT_EQ(logBaytlari(), QByteArray("satir\r\n"));
    } else {
        EXPECT_FALSE(QFile::exists(kenar));
        EXPECT_EQ(QFileInfo(yol).size(), GetParam().boyut + 7);
        EXPECT_TRUE(logBaytlari().endsWith(QByteArray("satir\r\n")));
    }
    // Moving aside leaves two files in the folder; appending leaves one.
    EXPECT_EQ(QDir(QFileInfo(yol).path()).entryList(QDir::Files).size(),
              GetParam().tasinir ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Boyut, AnaFSaatLogBoyutu,
                         ::testing::Values(BoyutCase{6000000, false}, BoyutCase{6000001, true}),
                         [](const auto& i) { return "Bytes" + std::to_string(i.param.boyut); });

// The time log holds staff activity: its owner's alone, also where an
// older one was open to others.
TEST_F(AnaFSaat, TheLogIsItsOwnersAlone) {
    // A date other than the start-up's makes this write create a new log file.
    ProgramTarihi = QDate(2024, 12, 1);
    const QString yeni = logYolu("01122024_time.txt");
    f->ZamanLogYaz("x");
    const QString eski = logYolu();
    // The start-up's log is opened to group and others, so the next write must take those rights
    // back.
    ASSERT_TRUE(QFile::setPermissions(eski, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ProgramTarihi = QDate(2024, 5, 17);
    f->ZamanLogYaz("y");
    for (const QString& yol : {yeni, eski}) {
        SCOPED_TRACE(yol.toStdString());
        // ReadUser and WriteUser describe the current user, who owns the file, so they are masked
        // out before comparing with owner-only rights.
        EXPECT_EQ(QFile::permissions(yol) & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner);
    }
}

// The name comes from the program date as ddMMyyyy plus _time.txt, although the wall clock still
// says 17 May.
TEST_F(AnaFSaat, TheLogFileIsNamedFromTheProgramDate) {
    ProgramTarihi = QDate(2024, 12, 1);
    f->ZamanLogYaz("x");
    EXPECT_EQ(logBaytlari("01122024_time.txt"), QByteArray("x\r\n"));
}

// The folder and file are renamed to other letter cases. The write must find and extend them, so
// the start-up line is followed by the new one.
TEST_F(AnaFSaat, AnExistingLogInAnotherCaseIsContinued) {
    QDir(home.path()).rename("timelog", "TimeLog");
    QFile::rename(QDir(home.path()).filePath("TimeLog/17052024_time.txt"),
                  QDir(home.path()).filePath("TimeLog/17052024_TIME.TXT"));
    f->ZamanLogYaz("x");
    QFile file(QDir(home.path()).filePath("TimeLog/17052024_TIME.TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("program calisti. \r\nx\r\n"));
}

TEST_F(AnaFSaat, AnUnwritableLogRaisesAnIoErrorThatReachesTheHandler) {
    // A plain file where the timelog folder belongs makes every log write fail.
    ASSERT_TRUE(QDir(QDir(home.path()).filePath("timelog")).removeRecursively());
    QFile blocker(QDir(home.path()).filePath("timelog"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(f->ZamanLogYaz("x"), sys::IoError);

    // From the clock tick: one box, and the clock still moved.
    for (int i = 0; i < 119; ++i)
        tik();
    // After 119 ticks the minute counter is at 59500. This step brings it to 60000, so the handler
    // writes the log and throws.
    saat->advance(500);
    // runGuarded returns false for the error and shows one Bilgi box. The program time still
    // reached 60 s after the start, so the clock moved even though the log write failed.
    EXPECT_FALSE(ui::runGuarded([this] { f->TimerSAATTimer(); }));
    EXPECT_EQ(ProgramZamani, baslangic().addSecs(60));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, "Bilgi");
    EXPECT_TRUE(kutular.last().text.startsWith(
        QString::fromUtf8("Programda bir hatayla karşılaşıldı!..\n")));
}

// A click on the clock of a client workstation says where the time is set;
// on the server workstation it shows nothing.
TEST_F(AnaFSaat, ClickOnTheClockOfAClientSaysTheTimeIsSetOnTheServer) {
    // ServerCalisiyor true marks the server workstation, where a click shows no box.
    f->MvKPassword1.ServerCalisiyor = true;
    QTest::mouseClick(f->SaatText, Qt::LeftButton);
    EXPECT_EQ(kutular.count(), 0);

    f->MvKPassword1.ServerCalisiyor = false;
    QTest::mouseClick(f->SaatText, Qt::LeftButton);
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Tarih ve Saat Ayarını Sunucuda Yapabilirsiniz"));
}
