// The serial queue of the main thread, drained by the event loop or by a test's pump. Serial
// also against nested loops: a block that runs a modal dialog or a menu keeps the queue's
// turn, so a drain or pump inside it runs nothing until the block returns.
#pragma once

#include "platform/dispatch/DispatchQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace zkv::dispatch {

class MainQueue final : public dispatch_queue_s {
public:
    // The process's main queue; it lives until the process ends.
    static MainQueue& shared();

    void async(dispatch_block_t block) override;
    bool isSerial() const override { return true; }

    void setWakeup(std::function<void()> wakeup);
    void drain();
    bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

private:
    MainQueue() = default;
    std::optional<dispatch_block_t> popFront();
    // Runs one block unless one is running now (a nested loop); false when it ran none.
    bool runNext();
    void wakeUp();

    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<dispatch_block_t> blocks_;
    std::function<void()> wakeup_;
    bool running_ = false; // main thread only
};

} // namespace zkv::dispatch
