/*
 * Holds dispatch_after blocks in a multimap keyed by deadline in nanoseconds, under one mutex.
 * With the steady clock, a detached timer thread started by the first future block sleeps until
 * the earliest deadline; with a hand-moved clock, blocks become due only when
 * manualClockDidAdvance is called. Due blocks are taken out under the lock and submitted after it
 * is released.
 */
#include "platform/dispatch/DelayedBlocks.h"

#include "platform/dispatch/DispatchQueue.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace zkv::dispatch {

DelayedBlocks& DelayedBlocks::shared() {
    // Never destroyed: the timer thread waits on it while the process exits.
    static DelayedBlocks* blocks = new DelayedBlocks();
    return *blocks;
}

std::uint64_t DelayedBlocks::now() {
    std::lock_guard lock(mutex_);
    return nowLocked();
}

std::uint64_t DelayedBlocks::nowLocked() const {
    if (manualSeconds_) {
        // Rounded: time moved by sums of fractions must reach the deadline counted from them.
        return static_cast<std::uint64_t>(std::llround(manualSeconds_() * 1e9));
    }
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count());
}

void DelayedBlocks::add(std::uint64_t when, dispatch_queue_t queue, dispatch_block_t block) {
    {
        std::lock_guard lock(mutex_);
        // A deadline that has already been reached skips the map, and its block is submitted
        // below, outside the lock.
        if (when > nowLocked()) {
            if (!manualSeconds_) {
                startTimerLocked();
            }
            // Equal deadlines share a key, and the multimap keeps them in insertion order.
            waiting_.emplace(when, std::make_pair(queue, std::move(block)));
            // Wakes the timer thread, which may be sleeping towards a later deadline than this
            // one.
            changed_.notify_all();
            return;
        }
    }
    queue->async(std::move(block));
}

void DelayedBlocks::setManualClock(std::function<double()> seconds) {
    std::lock_guard lock(mutex_);
    // Any switch between clocks, or one manual clock replaced by another, drops the waiting
    // blocks; clearing when there was no manual clock keeps them.
    if (manualSeconds_ || seconds) {
        waiting_.clear();
    }
    manualSeconds_ = std::move(seconds);
    changed_.notify_all();
}

void DelayedBlocks::manualClockDidAdvance() {
    Waiting due;
    {
        std::lock_guard lock(mutex_);
        if (manualSeconds_) {
            due = takeDueLocked();
        }
    }
    submit(std::move(due));
}

DelayedBlocks::Waiting DelayedBlocks::takeDueLocked() {
    Waiting due;
    std::uint64_t now = nowLocked();
    // The map is ordered by deadline, so stopping at the first later key leaves only future
    // blocks.
    while (!waiting_.empty() && waiting_.begin()->first <= now) {
        due.insert(due.end(), waiting_.extract(waiting_.begin()));
    }
    return due;
}

void DelayedBlocks::submit(Waiting due) {
    for (auto& [when, target] : due) {
        target.first->async(std::move(target.second));
    }
}

// Throws std::system_error, with nothing changed, when the thread cannot be started.
void DelayedBlocks::startTimerLocked() {
    if (!timerStarted_) {
        std::thread([this] { watch(); }).detach();
        timerStarted_ = true;
    }
}

void DelayedBlocks::watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Under a manual clock this thread only sleeps; add and setManualClock wake it to look
        // again.
        if (manualSeconds_ || waiting_.empty()) {
            changed_.wait(lock);
            continue;
        }
        Waiting due = takeDueLocked();
        if (!due.empty()) {
            lock.unlock();
            submit(std::move(due));
            lock.lock();
            continue;
        }
        // The system clock's nanoseconds are the steady clock's own.
        changed_.wait_until(
            lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(waiting_.begin()->first)));
    }
}

} // namespace zkv::dispatch
