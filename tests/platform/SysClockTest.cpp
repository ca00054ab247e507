#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

using sys::Clock;

TEST(SysClock, FakeSourceReplacesTheSystemClocksForItsLifetime) {
    const QDateTime t(QDate(2024, 3, 31), QTime(2, 59, 59));
    {
        sys::ScopedFakeClock fake(t, 0xFFFFFF00u);
        EXPECT_EQ(Clock::currentDateTime(), t);
        EXPECT_EQ(Clock::tickCount(), 0xFFFFFF00u);
        fake->advance(0x200);
        EXPECT_EQ(Clock::currentDateTime(), t.addMSecs(0x200));
        EXPECT_EQ(Clock::tickCount(), 0x100u);  // wrapped like a 32-bit tick count
        fake->setTickCount(5);
        fake->setDateTime(t.addDays(1));
        EXPECT_EQ(Clock::tickCount(), 5u);
        EXPECT_EQ(Clock::currentDateTime(), t.addDays(1));
    }
    // The system clocks are back: no source is installed.
    EXPECT_EQ(Clock::setSource(nullptr), nullptr);
}

TEST(SysClock, NestedFakesRestoreTheOuterOne) {
    sys::ScopedFakeClock outer(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), 10);
    {
        sys::ScopedFakeClock inner(QDateTime(QDate(2021, 1, 1), QTime(0, 0)), 20);
        EXPECT_EQ(Clock::tickCount(), 20u);
    }
    EXPECT_EQ(Clock::tickCount(), 10u);
}

TEST(SysClock, SystemClocksGiveTheLocalTimeAndAForwardTickCount) {
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::currentDateTime();
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
    EXPECT_GE(now, before);
    // Differences of the 32-bit count are taken modulo 2^32, as the program
    // clock does; the count must not go backwards.
    const std::uint32_t a = Clock::tickCount();
    const std::uint32_t b = Clock::tickCount();
    EXPECT_LT(std::uint32_t(b - a), 0x80000000u);
}
