// A hand-moved animation clock for tests: time moves only when the test says so, and each move
// lets the scheduler see what has ended.
#pragma once

#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/AnimationClock.h"
#include "platform/quartzcore/AnimationScheduler.h"
#include "platform/quartzcore/CABase.h"

#include <chrono>
#include <functional>

namespace zkv::testing {

class AnimationTestClock {
public:
    AnimationTestClock() { AnimationClock::useManualTime(); }
    ~AnimationTestClock() { AnimationClock::useSystemTime(); }

    // Moves time on, ticks the scheduler and runs what the main queue holds.
    void advance(double seconds) {
        AnimationClock::advance(seconds);
        AnimationScheduler::shared().tick();
        drainMainQueue();
    }

    static void drainMainQueue() {
        zkv::dispatch::runMainQueueUntil([] { return false; }, std::chrono::milliseconds(20));
    }
};

} // namespace zkv::testing
