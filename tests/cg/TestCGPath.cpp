// Mutable paths: elements kept in order with their points, sub-path rules and reference counts.
#include "platform/cg/CGPath.h"
#include "platform/cg/RefCounted.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Owns copies of an element's points, because the points behind a CGPathElement are only read
// inside the callback.
struct Element {
    CGPathElementType type;
    std::vector<CGPoint> points;
};

std::vector<Element> elementsOf(CGPathRef path) {
    std::vector<Element> elements;
    CGPathApplyWithBlock(path, [&elements](const CGPathElement* element) {
        // Point count by type: a cubic curve has two control points and an end, a quad curve one
        // control point and an end, a close none, and a move or line one.
        const std::size_t count = element->type == kCGPathElementAddCurveToPoint       ? 3
                                  : element->type == kCGPathElementAddQuadCurveToPoint ? 2
                                  : element->type == kCGPathElementCloseSubpath        ? 0
                                                                                       : 1;
        elements.push_back(
            Element{element->type, std::vector<CGPoint>(element->points, element->points + count)});
    });
    return elements;
}

void expectElement(const Element& e, CGPathElementType type, std::vector<CGPoint> points) {
    EXPECT_EQ(e.type, type);
    ASSERT_EQ(e.points.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(CGPointEqualToPoint(e.points[i], points[i])) << "point " << i;
    }
}

TEST(CGPath, ElementsComeBackInOrderWithTheirPoints) {
    CGMutablePathRef path = CGPathCreateMutable();
    EXPECT_TRUE(CGPathIsEmpty(path));
    CGPathMoveToPoint(path, nullptr, 12, 472);
    CGPathAddLineToPoint(path, nullptr, 438, 472);
    CGPathAddCurveToPoint(path, nullptr, 1, 2, 3, 4, 5, 6);
    CGPathAddQuadCurveToPoint(path, nullptr, 7, 8, 9, 10);
    CGPathCloseSubpath(path);
    // A second close with no open sub-path adds nothing, so five elements come back rather than
    // six.
    CGPathCloseSubpath(path); // nothing open: ignored
    const auto elements = elementsOf(path);
    ASSERT_EQ(elements.size(), 5u);
    expectElement(elements[0], kCGPathElementMoveToPoint, {{12, 472}});
    expectElement(elements[1], kCGPathElementAddLineToPoint, {{438, 472}});
    expectElement(elements[2], kCGPathElementAddCurveToPoint, {{1, 2}, {3, 4}, {5, 6}});
    expectElement(elements[3], kCGPathElementAddQuadCurveToPoint, {{7, 8}, {9, 10}});
    expectElement(elements[4], kCGPathElementCloseSubpath, {});
    // The box spans every stored point, control points included: x runs from 1 to 438 (width 437),
    // and y from 2 to 472 (height 470).
    EXPECT_TRUE(CGRectEqualToRect(CGPathGetBoundingBox(path), CGRectMake(1, 2, 437, 470)));
    CGPathRelease(path);
}

TEST(CGPath, ALineWithoutACurrentPointStartsASubpath) {
    CGMutablePathRef path = CGPathCreateMutable();
    // With no current point, the line first adds a move to its own end, so both elements hold (3,
    // 4).
    CGPathAddLineToPoint(path, nullptr, 3, 4);
    const auto elements = elementsOf(path);
    ASSERT_EQ(elements.size(), 2u);
    expectElement(elements[0], kCGPathElementMoveToPoint, {{3, 4}});
    expectElement(elements[1], kCGPathElementAddLineToPoint, {{3, 4}});
    CGPathRelease(path);
}

TEST(CGPath, TransformsApplyToTheAddedPoints) {
    CGMutablePathRef path = CGPathCreateMutable();
    // The translation is applied to every point, control points included. For example (2, 3)
    // becomes (12, 3) and (1, 1) becomes (11, 1).
    const CGAffineTransform move = CGAffineTransformMakeTranslation(10, 0);
    CGPathMoveToPoint(path, &move, 0, 0);
    CGPathAddLineToPoint(path, &move, 2, 3);
    CGPathAddCurveToPoint(path, &move, 1, 1, 2, 2, 3, 3);
    const auto elements = elementsOf(path);
    ASSERT_EQ(elements.size(), 3u);
    expectElement(elements[0], kCGPathElementMoveToPoint, {{10, 0}});
    expectElement(elements[1], kCGPathElementAddLineToPoint, {{12, 3}});
    expectElement(elements[2], kCGPathElementAddCurveToPoint, {{11, 1}, {12, 2}, {13, 3}});
    CGPathRelease(path);
}

TEST(CGPath, ReferencesBalance) {
    // Taken before creating the path, so one create, one retain and two releases must bring the
    // count back.
    const std::size_t live = zkv::cg::liveObjectCount();
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, 1, 1);
    EXPECT_EQ(CGPathRetain(path), path);
    CGPathRelease(path);
    CGPathRelease(path);
    // The test expects releasing null to leave the live count unchanged.
    CGPathRelease(nullptr);
    EXPECT_EQ(zkv::cg::liveObjectCount(), live);
}

} // namespace
