/*
 * Tests endlessRotation and the circle view. The rotation turns about z to 2 pi over 3 seconds,
 * repeats without end and stays applied after it finishes. The view holds two sublayers: a loop
 * picture that turns under the test clock, and a state circle above it that starts transparent.
 * Making the view from an archive dies with the init(coder:) message.
 */
#include "Core/Classes/EndlessRotation.h"
#include "Core/Classes/ZKVAnimatedCircleNSView.h"
#include "platform/appkit/NSColor.h"
#include "tests/core/TestArtworkSupport.h"
#include "tests/quartzcore/AnimationTestClock.h"

#include <gtest/gtest.h>

namespace {

TEST(EndlessRotation, TurnsOnceEveryThreeSecondsForever) {
    std::shared_ptr<CABasicAnimation> rotation = zkv::endlessRotation();
    EXPECT_EQ(rotation->keyPath(), "transform.rotation.z");
    // No fromValue, so the turn starts from the layer's current angle.
    EXPECT_FALSE(rotation->fromValue().has_value());
    ASSERT_TRUE(rotation->toValue().has_value());
    // 2 pi over 3 seconds is a quarter turn every 0.75 seconds, which the loop test relies on.
    EXPECT_DOUBLE_EQ(zkv::asNumber(*rotation->toValue()), 6.283185307179586);
    EXPECT_DOUBLE_EQ(rotation->duration(), 3.0);
    EXPECT_TRUE(std::isinf(rotation->repeatCount()));
    EXPECT_EQ(rotation->fillMode(), kCAFillModeForwards);
    EXPECT_FALSE(rotation->isRemovedOnCompletion());
}

class ZKVAnimatedCircleNSViewTest : public ::testing::Test {
protected:
    // Loads the application's resources once for the suite; the loop's contents come from the
    // single_loop picture.
    static void SetUpTestSuite() { zkv::test::useApplicationResources(); }

    // Fields are built in declaration order, so the clock exists before the view is made.
    zkv::testing::AnimationTestClock clock;
    std::shared_ptr<ZKVAnimatedCircleNSView> view =
        ZKVAnimatedCircleNSView::initWithFrame(NSMakeRect(0, 15, 450, 550));
};

TEST_F(ZKVAnimatedCircleNSViewTest, TheLoopSitsOnePointAboveTheRingsAndTurnsEndlessly) {
    ASSERT_EQ(view->layer()->sublayers().size(), 2U);
    const std::shared_ptr<CALayer>& loop = view->layer()->sublayers()[0];
    // The bounds centre is y = 144.5 + 130 = 274.5, but the position is 275.5, so the frame's
    // origin moves up to 145.5. That is one point above the circle, whose path starts at 144.5.
    EXPECT_TRUE(CGRectEqualToRect(loop->frame(), CGRectMake(95, 145.5, 260, 260)));
    EXPECT_TRUE(CGRectEqualToRect(loop->bounds(), CGRectMake(95, 144.5, 260, 260)));
    EXPECT_DOUBLE_EQ(loop->position().x, 225);
    EXPECT_DOUBLE_EQ(loop->position().y, 275.5);
    EXPECT_NE(loop->contents(), nullptr) << "the single_loop picture";

    // A quarter turn, counter-clockwise, every 0.75 s, round after round.
    clock.advance(0.75);
    EXPECT_NEAR(zkv::test::turnNow(*loop), M_PI / 2, 1e-6);
    // 120 seconds is 40 whole turns, so the angle is again a quarter turn; the animation is still
    // running.
    clock.advance(3.0 * 40);
    EXPECT_NEAR(zkv::test::turnNow(*loop), M_PI / 2, 1e-6);
}

TEST_F(ZKVAnimatedCircleNSViewTest, TheStateCircleIsClearUntilColoured) {
    const std::shared_ptr<CAShapeLayer>& circle = view->CACircleLayer();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(view->layer()->sublayers()[1], circle) << "above the loop";
    // The circle layer covers the whole 450 by 550 view, while its path's box matches the loop's
    // bounds.
    EXPECT_TRUE(CGRectEqualToRect(circle->frame(), CGRectMake(0, 0, 450, 550)));
    EXPECT_TRUE(CGRectEqualToRect(CGPathGetBoundingBox(circle->path()), CGRectMake(95, 144.5, 260, 260)));
    // Both stroke and fill have alpha 0, so the circle is invisible until it is given a colour.
    EXPECT_EQ(zkv::RGBA::fromCGColor(circle->strokeColor()).alpha, 0.0);
    EXPECT_EQ(zkv::RGBA::fromCGColor(circle->fillColor()).alpha, 0.0);
    EXPECT_DOUBLE_EQ(circle->lineWidth(), 1.0);
    EXPECT_FLOAT_EQ(circle->opacity(), 1.0f);
    EXPECT_TRUE(circle->shouldRasterize());
    // The layer is rasterized at twice its point size.
    EXPECT_DOUBLE_EQ(circle->rasterizationScale(), 2.0);
}

TEST(ZKVAnimatedCircleNSViewDeathTest, IsNeverMadeFromAnArchive) {
    // The message is a regex, so the parentheses are escaped.
    EXPECT_DEATH(ZKVAnimatedCircleNSView::initWithCoder(NSCoder::coder()),
                 "init\\(coder:\\) has not been implemented");
}

} // namespace
