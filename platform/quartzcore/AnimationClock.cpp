/*
 * Keeps the clock's mode and manual time in process-wide atomics, so now() may be called from any
 * thread; useManualTime stores the time before raising the flag, so a reader that sees manual mode
 * also sees the new start.
 */
#include "platform/quartzcore/AnimationClock.h"

#include <atomic>
#include <cassert>
#include <chrono>

namespace zkv {

namespace {

std::atomic<bool> manual{false};
std::atomic<double> manualNow{0.0};

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

double AnimationClock::now() {
    return manual.load() ? manualNow.load() : systemSeconds();
}

void AnimationClock::useManualTime(double start) {
    manualNow.store(start);
    manual.store(true);
}

void AnimationClock::advance(double seconds) {
    assert(manual.load() && seconds >= 0);
    manualNow.store(manualNow.load() + seconds);
}

void AnimationClock::useSystemTime() {
    manual.store(false);
}

} // namespace zkv
