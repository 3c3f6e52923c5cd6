/*
 * Routes media time through AnimationClock, so manual test time moves every animation at once.
 */
#include "platform/quartzcore/CABase.h"

#include "platform/quartzcore/AnimationClock.h"

CFTimeInterval CACurrentMediaTime() {
    return zkv::AnimationClock::now();
}
