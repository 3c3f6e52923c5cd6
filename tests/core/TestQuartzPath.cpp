/*
 * Tests quartzPath, which builds a new CGMutablePath from an NSBezierPath; the test releases each
 * path it gets. An empty path stays empty, and an open line keeps its move and line points
 * unchanged. An oval keeps its element count, its centre, the order of each curve's points and its
 * final close subpath.
 */
#include "Core/Classes/QuartzPath.h"
#include "tests/core/TestArtworkSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using zkv::test::PathElement;
using zkv::test::pathElements;

// Exact equality, with no tolerance, so even a fractional coordinate such as 472.5 must come
// through unchanged.
bool same(CGPoint a, CGPoint b) {
    return a.x == b.x && a.y == b.y;
}

TEST(QuartzPath, AnEmptyPathStaysEmpty) {
    CGMutablePathRef path = zkv::quartzPath(*NSBezierPath::bezierPath());
    EXPECT_TRUE(CGPathIsEmpty(path));
    CGPathRelease(path);
}

TEST(QuartzPath, AnOpenPathStaysOpenWithTheSamePoints) {
    auto source = NSBezierPath::bezierPath();
    source->moveToPoint(NSMakePoint(12, 472));
    source->lineToPoint(NSMakePoint(438, 472.5));
    CGMutablePathRef path = zkv::quartzPath(*source);
    std::vector<PathElement> elements = pathElements(path);
    // The elements are read out before release, so the checks below no longer touch the path.
    CGPathRelease(path);
    ASSERT_EQ(elements.size(), 2U);
    EXPECT_EQ(elements[0].type, kCGPathElementMoveToPoint);
    EXPECT_TRUE(same(elements[0].points[0], NSMakePoint(12, 472)));
    EXPECT_EQ(elements[1].type, kCGPathElementAddLineToPoint);
    EXPECT_TRUE(same(elements[1].points[0], NSMakePoint(438, 472.5)));
}

TEST(QuartzPath, AnOvalKeepsItsCurvesInOrderAndItsClose) {
    // The rect's centre is 95 + 130 = 225 by 144.5 + 130 = 274.5, which the bounding box must
    // keep.
    auto oval = NSBezierPath::bezierPathWithOvalInRect(NSMakeRect(95, 144.5, 260, 260));
    CGMutablePathRef path = zkv::quartzPath(*oval);
    std::vector<PathElement> elements = pathElements(path);
    CGRect box = CGPathGetBoundingBox(path);
    CGPathRelease(path);
    EXPECT_NEAR(CGRectGetMidX(box), 225, 1e-9);
    EXPECT_NEAR(CGRectGetMidY(box), 274.5, 1e-9);
    // Equal counts let index i name the same element on both sides in the loop below.
    ASSERT_EQ(elements.size(), oval->elementCount());
    EXPECT_EQ(elements.back().type, kCGPathElementCloseSubpath);
    NSPoint points[3];
    for (std::size_t i = 0; i < oval->elementCount(); ++i) {
        // Only curve elements are compared point by point; the close is checked through the last
        // element's type.
        if (oval->elementAtIndexAssociatedPoints(i, points) == NSBezierPathElementCurveTo) {
            ASSERT_EQ(elements[i].type, kCGPathElementAddCurveToPoint);
            // Control 1, control 2, then the end point, as the source lists them.
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_TRUE(same(elements[i].points[k], points[k])) << i << " " << k;
            }
        }
    }
}

} // namespace
