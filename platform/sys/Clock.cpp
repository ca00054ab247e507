/*
 * Routes every clock read through one replaceable source: a process-wide shared pointer slot that,
 * while empty, sends currentDateTime and tickCount to a single static system source.
 */
#include "platform/sys/Clock.h"

#include <ctime>

namespace sys {

namespace {

std::shared_ptr<ClockSource>& sourceSlot() {
    static std::shared_ptr<ClockSource> s;
    return s;
}

const SystemClockSource& systemSource() {
    static const SystemClockSource s;
    return s;
}

} // namespace

QDateTime SystemClockSource::currentDateTime() const {
    return QDateTime::currentDateTime();
}

std::uint32_t SystemClockSource::tickCount() const {
    timespec ts{};
#ifdef CLOCK_BOOTTIME
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
#endif
        clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t ms = std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
    // Truncation to 32 bits makes the count wrap: 2^32 + 5 milliseconds reads as 5.
    return static_cast<std::uint32_t>(ms);
}

QDateTime Clock::currentDateTime() {
    const auto& s = sourceSlot();
    return s ? s->currentDateTime() : systemSource().currentDateTime();
}

std::uint32_t Clock::tickCount() {
    const auto& s = sourceSlot();
    return s ? s->tickCount() : systemSource().tickCount();
}

std::shared_ptr<ClockSource> Clock::setSource(std::shared_ptr<ClockSource> source) {
    // Moving out leaves the slot empty before the new source goes in, and the old one is returned
    // so a caller can put it back later.
    std::shared_ptr<ClockSource> previous = std::move(sourceSlot());
    sourceSlot() = std::move(source);
    return previous;
}

} // namespace sys
