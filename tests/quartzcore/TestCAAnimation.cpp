/*
 * Tests the timing and value rules of basic animations. A parameterised table checks how
 * progressAt turns a time after the begin time into a fraction of one pass, given the repeat count
 * and fill mode. Further tests cover endTime and hasEndedAt, the default duration, how valueAt
 * fills a missing end from the underlying value, that copy keeps every setting, and the shape of
 * the named timing curves.
 */
#include "platform/quartzcore/CABasicAnimation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// One full turn, 0 to 2π, over 3 seconds from the given begin time. There is no from value, so the
// start of the turn comes from the underlying value passed to valueAt.
std::shared_ptr<CABasicAnimation> spin(double begin) {
    auto animation = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    animation->setToValue(NSNumber::numberWithDouble(2 * std::numbers::pi));
    animation->setDuration(3);
    animation->setBeginTime(begin);
    return animation;
}

struct ProgressCase {
    const char* name;
    float repeatCount;
    std::string_view fillMode;
    double at; // seconds after the begin time
    // An empty value means the animation shows nothing at that time.
    std::optional<double> progress;
};

class ProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTest, PassesRepeatsAndFills) {
    const ProgressCase& c = GetParam();
    auto animation = spin(100);
    animation->setRepeatCount(c.repeatCount);
    animation->setFillMode(c.fillMode);
    std::optional<double> progress = animation->progressAt(100 + c.at);
    ASSERT_EQ(progress.has_value(), c.progress.has_value());
    if (progress) {
        EXPECT_NEAR(*progress, *c.progress, 1e-9);
    }
}

// The last argument turns each case's name into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Timing, ProgressTest,
    ::testing::Values(ProgressCase{"start", 0, kCAFillModeRemoved, 0, 0.0},
                      ProgressCase{"middle", 0, kCAFillModeRemoved, 1.5, 0.5},
                      ProgressCase{"beforeStartShowsNothing", 0, kCAFillModeRemoved, -1, std::nullopt},
                      ProgressCase{"beforeStartFillsBackwards", 0, kCAFillModeBackwards, -1, 0.0},
                      ProgressCase{"afterEndShowsNothing", 0, kCAFillModeRemoved, 3, std::nullopt},
                      ProgressCase{"afterEndHeldForwards", 0, kCAFillModeForwards, 10, 1.0},
                      ProgressCase{"secondPass", 2, kCAFillModeRemoved, 4.5, 0.5},
                      ProgressCase{"halfPassEndsHalfway", 1.5, kCAFillModeBoth, 20, 0.5},
                      ProgressCase{"endlessLongAfter", HUGE_VALF, kCAFillModeForwards, 3000 + 0.75, 0.25}),
    [](const ::testing::TestParamInfo<ProgressCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The end time is begin + duration × repeatCount, so 5 + 3 × 2 = 11. hasEndedAt(11) is true, so a
// time equal to the end counts as ended. An endless repeat never ends.
TEST(CAAnimation, EndTimeIsInfiniteForEndlessRepeat) {
    auto animation = spin(5);
    animation->setRepeatCount(HUGE_VALF);
    EXPECT_TRUE(std::isinf(animation->endTime()));
    EXPECT_FALSE(animation->hasEndedAt(1e9));
    animation->setRepeatCount(2);
    EXPECT_DOUBLE_EQ(animation->endTime(), 11);
    EXPECT_TRUE(animation->hasEndedAt(11));
}

// No duration is set, so the 0.25 s default applies: 1 + 0.25.
TEST(CAAnimation, ZeroDurationMeansAQuarterSecond) {
    auto animation = CABasicAnimation::animationWithKeyPath("opacity");
    animation->setBeginTime(1);
    EXPECT_DOUBLE_EQ(animation->endTime(), 1.25);
}

TEST(CABasicAnimation, MissingEndsComeFromTheUnderlyingValue) {
    auto animation = spin(0);
    // No from value: the turn starts at what the property shows without the animation.
    EXPECT_NEAR(zkv::asNumber(*animation->valueAt(1.5, 0.0)), std::numbers::pi, 1e-9);
    // The fade runs from 1.0 to the underlying 0.2. A quarter of the way gives 1 + (0.2 − 1) ×
    // 0.25 = 0.8, which holds only if the default timing adds no easing.
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(1.0);
    fade->setDuration(1);
    EXPECT_NEAR(zkv::asNumber(*fade->valueAt(0.25, 0.2)), 0.8, 1e-9);
}

// The copy is a separate object, yet each setting, including the endless repeat and the
// kept-on-completion flag, carries over.
TEST(CABasicAnimation, CopyKeepsEverySetting) {
    auto animation = spin(7);
    animation->setRepeatCount(HUGE_VALF);
    animation->setFillMode(kCAFillModeForwards);
    animation->setRemovedOnCompletion(false);
    auto copy = std::static_pointer_cast<CABasicAnimation>(animation->copy());
    EXPECT_NE(copy, animation);
    EXPECT_EQ(copy->keyPath(), "transform.rotation.z");
    EXPECT_DOUBLE_EQ(copy->duration(), 3);
    EXPECT_DOUBLE_EQ(copy->beginTime(), 7);
    EXPECT_TRUE(std::isinf(copy->repeatCount()));
    EXPECT_EQ(copy->fillMode(), kCAFillModeForwards);
    EXPECT_FALSE(copy->isRemovedOnCompletion());
    EXPECT_NEAR(zkv::asNumber(*copy->toValue()), 2 * std::numbers::pi, 1e-12);
}

// Ease-in-ease-out is fixed at 0 and 1, passes through 0.5, and is below linear early on. It is
// point-symmetric, so f(0.2) + f(0.8) = 1.
TEST(CAMediaTimingFunction, EaseInEaseOutIsSymmetricAndPinned) {
    auto ease = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
    EXPECT_NEAR(ease->valueAt(0), 0, 1e-9);
    EXPECT_NEAR(ease->valueAt(1), 1, 1e-9);
    EXPECT_NEAR(ease->valueAt(0.5), 0.5, 1e-6);
    EXPECT_LT(ease->valueAt(0.2), 0.2);
    EXPECT_NEAR(ease->valueAt(0.2) + ease->valueAt(0.8), 1, 1e-6);
    auto linear = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    EXPECT_NEAR(linear->valueAt(0.3), 0.3, 1e-6);
}

} // namespace
