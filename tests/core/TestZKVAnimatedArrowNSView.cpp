/*
 * Tests the arrow view. Its layer holds exactly one shape layer, 150 by 150 and centred at 75, 75,
 * with a fully transparent stroke and a line width of 4. The layer's path is a shaft followed by
 * an open, two-stroke head. The view cannot be made from an archive: initWithCoder dies with the
 * init(coder:) message.
 */
#include "Core/Classes/ZKVAnimatedArrowNSView.h"
#include "tests/core/TestArtworkSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ZKVAnimatedArrowNSView, AnInvisibleArrowOverTheCircleAtPosition75) {
    auto view = ZKVAnimatedArrowNSView::initWithFrame(NSMakeRect(0, 15, 450, 550));
    const std::shared_ptr<CAShapeLayer>& arrow = view->CAArrowLayer();
    ASSERT_NE(arrow, nullptr);
    // The arrow must be the only sublayer, not one added beside others.
    EXPECT_EQ(view->layer()->sublayers(), (std::vector<std::shared_ptr<CALayer>>{arrow}));
    EXPECT_TRUE(CGRectEqualToRect(arrow->frame(), CGRectMake(0, 0, 150, 150)));
    EXPECT_DOUBLE_EQ(arrow->position().x, 75);
    EXPECT_DOUBLE_EQ(arrow->position().y, 75);
    // An alpha of 0 means the arrow draws nothing until a stroke colour is set.
    EXPECT_EQ(zkv::RGBA::fromCGColor(arrow->strokeColor()).alpha, 0.0);
    EXPECT_DOUBLE_EQ(arrow->lineWidth(), 4.0);

    // The shaft, then the head, whose tip lies 0.4 points left of the shaft; open, no close.
    const std::vector<std::pair<CGPathElementType, CGPoint>> expected = {
        {kCGPathElementMoveToPoint, {224.77, 333.75}},    {kCGPathElementAddLineToPoint, {224.77, 270.19}},
        {kCGPathElementMoveToPoint, {239.77, 282.75}},    {kCGPathElementAddLineToPoint, {224.37, 268.75}},
        {kCGPathElementAddLineToPoint, {208.77, 282.75}},
    };
    std::vector<zkv::test::PathElement> elements = zkv::test::pathElements(arrow->path());
    ASSERT_EQ(elements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(elements[i].type, expected[i].first) << i;
        // end() is the point that each move or line goes to, compared as an exact double.
        EXPECT_DOUBLE_EQ(elements[i].end().x, expected[i].second.x) << i;
        EXPECT_DOUBLE_EQ(elements[i].end().y, expected[i].second.y) << i;
    }
}

TEST(ZKVAnimatedArrowNSViewDeathTest, IsNeverMadeFromAnArchive) {
    // The message is a regex, so the parentheses are escaped.
    EXPECT_DEATH(ZKVAnimatedArrowNSView::initWithCoder(NSCoder::coder()),
                 "init\\(coder:\\) has not been implemented");
}

} // namespace
