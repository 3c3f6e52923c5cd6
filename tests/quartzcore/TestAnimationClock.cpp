#include "platform/quartzcore/AnimationClock.h"
#include "tests/quartzcore/AnimationTestClock.h"

#include <gtest/gtest.h>

namespace {

// A delayed main-queue block comes due with the animations that run as long, whatever the
// wall clock does.
TEST(AnimationClockTest, ManualTimeDrivesDispatchAfter) {
    zkv::testing::AnimationTestClock clock;
    bool ran = false;
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, static_cast<std::int64_t>(NSEC_PER_SEC) / 4),
                   dispatch_get_main_queue(), [&] { ran = true; });
    clock.advance(0.2);
    EXPECT_FALSE(ran);
    clock.advance(0.05);
    EXPECT_TRUE(ran);
}

} // namespace
