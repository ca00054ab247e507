#pragma once
// The time source of the program clock: the local wall clock and a 32-bit
// millisecond tick count that, like the Windows tick count, only moves
// forwards and wraps after about 49.7 days. Tests install a FakeClockSource
// and set both by hand.
#include <QDateTime>
#include <cstdint>
#include <memory>

namespace sys {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual QDateTime currentDateTime() const = 0;
    virtual std::uint32_t tickCount() const = 0;
};

// The machine's clocks; the tick count comes from the boot-time clock,
// which is monotonic and keeps counting while the machine sleeps.
class SystemClockSource : public ClockSource {
public:
    QDateTime currentDateTime() const override;
    std::uint32_t tickCount() const override;
};

class FakeClockSource : public ClockSource {
public:
    FakeClockSource(const QDateTime& now = QDateTime(QDate(2024, 1, 1), QTime(12, 0)),
                    std::uint32_t tick = 1000)
        : now_(now), tick_(tick) {}

    QDateTime currentDateTime() const override { return now_; }
    std::uint32_t tickCount() const override { return tick_; }

    void setDateTime(const QDateTime& t) { now_ = t; }
    void setTickCount(std::uint32_t t) { tick_ = t; }
    // Time passes: both clocks move by `ms` (the tick count wraps).
    void advance(std::uint32_t ms) {
        now_ = now_.addMSecs(ms);
        tick_ += ms;
    }

private:
    QDateTime now_;
    std::uint32_t tick_;
};

class Clock {
public:
    static QDateTime currentDateTime();
    static std::uint32_t tickCount();

    // Installs a source; nullptr brings back the system clocks. Returns the
    // source installed before (nullptr for the system clocks).
    static std::shared_ptr<ClockSource> setSource(std::shared_ptr<ClockSource> source);
};

// For tests: installs a fake source for its lifetime.
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(const QDateTime& now = QDateTime(QDate(2024, 1, 1), QTime(12, 0)),
                             std::uint32_t tick = 1000)
        : fake_(std::make_shared<FakeClockSource>(now, tick)), previous_(Clock::setSource(fake_)) {}
    ~ScopedFakeClock() { Clock::setSource(previous_); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    FakeClockSource& operator*() const { return *fake_; }
    FakeClockSource* operator->() const { return fake_.get(); }

private:
    std::shared_ptr<FakeClockSource> fake_;
    std::shared_ptr<ClockSource> previous_;
};

} // namespace sys
