/*
 * Checks that the animated progress view makes two half-circle arcs the only sublayers of its
 * layer. Each arc fills the view's bounds, is not stroked yet, and is 5 wide and white, and a test
 * clock turns both arcs together. A death test checks that making the view from an archive stops
 * the process.
 */
#include "Core/Classes/ZKVAnimatedProgressNSView.h"
#include "platform/appkit/NSColor.h"
#include "tests/core/TestArtworkSupport.h"
#include "tests/quartzcore/AnimationTestClock.h"

#include <gtest/gtest.h>

namespace {

TEST(ZKVAnimatedProgressNSView, TwoEmptyWhiteHalfCirclesThatTurnInStep) {
    zkv::testing::AnimationTestClock clock;
    // The frame's origin (0, 15) does not carry over to the arcs: their frames are the bounds (0,
    // 0, 450, 550).
    auto view = ZKVAnimatedProgressNSView::initWithFrame(NSMakeRect(0, 15, 450, 550));
    const std::vector<std::shared_ptr<CAShapeLayer>>& arcs = view->CAProgressArcs();
    ASSERT_EQ(arcs.size(), 2U);
    EXPECT_EQ(view->layer()->sublayers(), (std::vector<std::shared_ptr<CALayer>>{arcs[0], arcs[1]}));
    // The upper arc starts at the leftmost point and ends at the rightmost; the lower one the other way.
    const CGPoint starts[] = {{95, 274.5}, {355, 274.5}};
    const CGPoint ends[] = {{355, 274.5}, {95, 274.5}};
    // The start and end points give a centre of (225, 274.5) and a radius of 130. The upper arc
    // peaks at 274.5 + 130 = 404.5 and the lower one bottoms at 274.5 − 130 = 144.5.
    const double extremes[] = {404.5, 144.5};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::shared_ptr<CAShapeLayer>& arc = arcs[i];
        EXPECT_TRUE(CGRectEqualToRect(arc->frame(), CGRectMake(0, 0, 450, 550)));
        // With strokeStart and strokeEnd both 0, no part of either path is stroked yet.
        EXPECT_DOUBLE_EQ(arc->strokeStart(), 0.0);
        EXPECT_DOUBLE_EQ(arc->strokeEnd(), 0.0);
        EXPECT_DOUBLE_EQ(arc->lineWidth(), 5.0);
        EXPECT_EQ(zkv::RGBA::fromCGColor(arc->strokeColor()),
                  zkv::RGBA::fromCGColor(NSColor::whiteColor()->CGColor()));
        std::vector<zkv::test::PathElement> elements = zkv::test::pathElements(arc->path());
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elements.front().type, kCGPathElementMoveToPoint);
        EXPECT_NEAR(elements.front().end().x, starts[i].x, 1e-9);
        EXPECT_NEAR(elements.front().end().y, starts[i].y, 1e-9);
        EXPECT_NEAR(elements.back().end().x, ends[i].x, 1e-9);
        EXPECT_NEAR(elements.back().end().y, ends[i].y, 1e-9);
        // The path stays open, so the half circle is not joined back to its start by a straight
        // chord.
        EXPECT_NE(elements.back().type, kCGPathElementCloseSubpath);
        CGRect box = CGPathGetBoundingBox(arc->path());
        EXPECT_NEAR(i == 0 ? CGRectGetMaxY(box) : CGRectGetMinY(box), extremes[i], 1e-6);
    }
    // After 1.5 seconds of test time the upper arc has turned by π, half a turn, and the lower arc
    // by exactly the same angle.
    clock.advance(1.5);
    EXPECT_NEAR(zkv::test::turnNow(*arcs[0]), M_PI, 1e-6);
    EXPECT_DOUBLE_EQ(zkv::test::turnNow(*arcs[0]), zkv::test::turnNow(*arcs[1]));
}

TEST(ZKVAnimatedProgressNSViewDeathTest, IsNeverMadeFromAnArchive) {
    EXPECT_DEATH(ZKVAnimatedProgressNSView::initWithCoder(NSCoder::coder()),
                 "init\\(coder:\\) has not been implemented");
}

} // namespace
