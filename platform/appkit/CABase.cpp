/*
 * Reads the current media time from the shared animation clock.
 */
#include "platform/appkit/CABase.h"

#include "platform/appkit/AnimationClock.h"

CFTimeInterval CACurrentMediaTime() {
    return zkv::AnimationClock::now();
}
