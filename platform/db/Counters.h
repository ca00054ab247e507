#pragma once
// Running totals of the calls this process makes to the database engine:
// statements prepared, statements executed (immediate ones included) and
// transactions committed (hard and retaining), and blobs read. Cheap enough to stay on in
// the product; benchmarks read them to report the work an operation costs.
#include <atomic>
#include <cstdint>

namespace db {

struct CallCounts {
    std::uint64_t prepares = 0;
    std::uint64_t executes = 0;
    std::uint64_t commits = 0;
    std::uint64_t blobReads = 0;

    CallCounts operator-(const CallCounts& o) const {
        return {prepares - o.prepares, executes - o.executes, commits - o.commits, blobReads - o.blobReads};
    }
};

namespace counters {
inline std::atomic<std::uint64_t> prepares{0};
inline std::atomic<std::uint64_t> executes{0};
inline std::atomic<std::uint64_t> commits{0};
inline std::atomic<std::uint64_t> blobReads{0};
// When set, told of every counted call: 'P' prepare, 'E' execute, 'C'
// commit, with the statement text in UTF-8 (empty for a commit).
// Tests set it to name the statements of a budget that was exceeded.
inline std::atomic<void (*)(char kind, const char* sql)> trace{nullptr};
inline void traced(char kind, const char* sql) {
    if (auto* f = trace.load(std::memory_order_relaxed))
        f(kind, sql);
}
} // namespace counters

// The totals so far; subtract two readings to count what happened between.
inline CallCounts callCounts() {
    return {counters::prepares.load(std::memory_order_relaxed), counters::executes.load(std::memory_order_relaxed),
            counters::commits.load(std::memory_order_relaxed), counters::blobReads.load(std::memory_order_relaxed)};
}

} // namespace db
