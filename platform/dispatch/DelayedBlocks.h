// The blocks of dispatch_after, each waiting for its time before it goes to its queue. Time is
// the system's monotonic clock, watched by one timer thread; or a hand-moved clock (tests, the
// animation clock's manual time), where blocks become due only when that clock is moved.
#pragma once

#include "platform/dispatch/dispatch.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace zkv::dispatch {

class DelayedBlocks final {
public:
    // The process's one; it lives until the process ends.
    static DelayedBlocks& shared();

    // Nanoseconds on the clock in use.
    std::uint64_t now();
    // Submits `block` to `queue` once the clock reaches `when` (at once when it has).
    void add(std::uint64_t when, dispatch_queue_t queue, dispatch_block_t block);

    // Installing or removing a hand-moved clock forgets the blocks that wait: their times were
    // counted on the other clock.
    void setManualClock(std::function<double()> seconds);
    // Submits, from the calling thread, every block that the hand-moved clock has made due.
    void manualClockDidAdvance();

private:
    using Waiting = std::multimap<std::uint64_t, std::pair<dispatch_queue_t, dispatch_block_t>>;

    static void submit(Waiting due);

    DelayedBlocks() = default;
    std::uint64_t nowLocked() const;
    // Takes out the blocks due by now, earliest first, to be submitted without the lock.
    Waiting takeDueLocked();
    void startTimerLocked();
    void watch();

    std::mutex mutex_;
    std::condition_variable changed_;
    Waiting waiting_;
    std::function<double()> manualSeconds_;
    bool timerStarted_ = false;
};

} // namespace zkv::dispatch
