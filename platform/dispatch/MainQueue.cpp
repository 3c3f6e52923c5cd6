#include "platform/dispatch/MainQueue.h"

#include "platform/dispatch/GuardedBlock.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace zkv::dispatch {

MainQueue& MainQueue::shared() {
    // Never destroyed: pool threads may still submit blocks while the process exits.
    static MainQueue* queue = new MainQueue();
    return *queue;
}

void MainQueue::async(dispatch_block_t block) {
    bool wasEmpty = false;
    {
        std::lock_guard lock(mutex_);
        wasEmpty = blocks_.empty();
        blocks_.push_back(std::move(block));
    }
    available_.notify_all();
    if (wasEmpty) {
        wakeUp();
    }
}

void MainQueue::setWakeup(std::function<void()> wakeup) {
    bool waiting = false;
    {
        std::lock_guard lock(mutex_);
        wakeup_ = std::move(wakeup);
        waiting = !blocks_.empty();
    }
    if (waiting) {
        wakeUp();
    }
}

void MainQueue::drain() {
    assert(isMainThread() && "the main queue is drained on the main thread");
    std::size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        count = blocks_.size();
    }
    // Only what waits now: a block that keeps submitting itself cannot starve the event loop.
    for (std::size_t i = 0; i < count; ++i) {
        if (!runNext()) {
            // Inside a running block: the drain that runs it goes on once it returns.
            return;
        }
    }
    bool leftOver = false;
    {
        std::lock_guard lock(mutex_);
        leftOver = !blocks_.empty();
    }
    if (leftOver) {
        wakeUp();
    }
}

bool MainQueue::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    assert(isMainThread() && "the main queue runs on the main thread");
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        // The condition may also be changed by other threads, so it is looked at again every
        // few milliseconds even while no block arrives.
        auto slice = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
        {
            std::unique_lock lock(mutex_);
            if (!available_.wait_until(lock, slice, [this] { return !blocks_.empty(); })) {
                continue;
            }
        }
        // Only the main thread takes blocks out, so the one just seen is still there. Inside a
        // running block this waits for the condition without running the queue.
        if (!runNext()) {
            std::this_thread::sleep_until(slice);
        }
    }
    return condition();
}

bool MainQueue::runNext() {
    if (running_) {
        return false;
    }
    std::optional<dispatch_block_t> block = popFront();
    if (!block) {
        return false;
    }
    running_ = true;
    struct TurnEnds {
        bool& running;
        ~TurnEnds() { running = false; }
    } turnEnds{running_};
    runGuarded(*block);
    return true;
}

std::optional<dispatch_block_t> MainQueue::popFront() {
    std::lock_guard lock(mutex_);
    if (blocks_.empty()) {
        return std::nullopt;
    }
    dispatch_block_t block = std::move(blocks_.front());
    blocks_.pop_front();
    return block;
}

void MainQueue::wakeUp() {
    std::function<void()> wakeup;
    {
        std::lock_guard lock(mutex_);
        wakeup = wakeup_;
    }
    // Called without the lock: the event loop may answer by draining at once.
    if (wakeup) {
        wakeup();
    }
}

} // namespace zkv::dispatch
