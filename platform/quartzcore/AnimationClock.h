// The clock every animation reads: monotonic seconds, or a hand-moved time in tests.
//
//     zkv::AnimationClock::useManualTime();
//     layer->addAnimationForKey(spin, "");
//     zkv::AnimationClock::advance(1.5);   // half a turn later, exactly
#pragma once

namespace zkv {

class AnimationClock final {
public:
    AnimationClock() = delete;

    // Seconds since an arbitrary start; never goes back.
    static double now();

    // From now on time stands at `start` and moves only by advance().
    static void useManualTime(double start = 1000.0);
    static void advance(double seconds);
    // Back to the system's monotonic clock.
    static void useSystemTime();
};

} // namespace zkv
