/*
 * Checks that the circle view gives its layer one sublayer: a rasterised container at scale 2 and
 * full opacity that covers its bounds. The container holds 29 light-grey rings of width 1 with no
 * fill, each closed and framed like the view, whose diameters grow and opacities fall outwards. A
 * death test checks that an archive cannot make the view.
 */
#include "Core/Classes/ZKVCircleNSView.h"
#include "platform/appkit/NSColor.h"
#include "tests/core/TestArtworkSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ZKVCircleNSView, HoldsTwentyNineRingsCentredOnTheArtworkFadingOutwards) {
    auto view = ZKVCircleNSView::initWithFrame(NSMakeRect(0, 15, 450, 550));
    const std::shared_ptr<CALayer>& container = view->CACirclesLayer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(view->layer()->sublayers(), (std::vector<std::shared_ptr<CALayer>>{container}));
    EXPECT_TRUE(CGRectEqualToRect(container->frame(), CGRectMake(0, 0, 450, 550)));
    EXPECT_FLOAT_EQ(container->opacity(), 1.0f);
    EXPECT_TRUE(container->shouldRasterize());
    EXPECT_DOUBLE_EQ(container->rasterizationScale(), 2.0);

    const std::vector<std::shared_ptr<CAShapeLayer>>& rings = view->CACircles();
    ASSERT_EQ(rings.size(), 29U);
    ASSERT_EQ(container->sublayers().size(), 29U);
    struct Row {
        int i;
        double diameter;
        double x, y;
        float opacity;
    };
    // Rounded to 0.01; opacities below zero are kept as set and clamped when drawn.
    const Row rows[] = {{0, 260.00, 95.00, 144.50, 0.93f},  {1, 266.00, 92.00, 141.50, 0.89f},
                        {2, 273.03, 88.48, 137.98, 0.85f},  {17, 438.05, 5.97, 55.47, 0.25f},
                        {18, 451.96, -0.98, 48.52, 0.21f},  {23, 525.93, -37.96, 11.54, 0.01f},
                        {24, 541.56, -45.78, 3.72, -0.03f}, {28, 606.75, -78.38, -28.88, -0.19f}};
    for (const Row& row : rows) {
        const std::shared_ptr<CAShapeLayer>& ring = rings[static_cast<std::size_t>(row.i)];
        // Sublayer order follows the ring index.
        EXPECT_EQ(container->sublayers()[static_cast<std::size_t>(row.i)], ring)
            << "outer rings above inner ones";
        CGRect box = CGPathGetBoundingBox(ring->path());
        EXPECT_NEAR(box.size.width, row.diameter, 0.005) << row.i;
        EXPECT_NEAR(box.size.height, row.diameter, 0.005) << row.i;
        EXPECT_NEAR(box.origin.x, row.x, 0.005) << row.i;
        EXPECT_NEAR(box.origin.y, row.y, 0.005) << row.i;
        EXPECT_NEAR(ring->opacity(), row.opacity, 1e-6) << row.i;
        EXPECT_TRUE(CGRectEqualToRect(ring->frame(), CGRectMake(0, 0, 450, 550))) << row.i;
        // The layer position is the centre of the 450 × 550 frame, while the path itself is
        // centred at y = 274.5.
        EXPECT_DOUBLE_EQ(ring->position().x, 225) << row.i;
        EXPECT_DOUBLE_EQ(ring->position().y, 275) << row.i;
        EXPECT_DOUBLE_EQ(ring->lineWidth(), 1.0);
        EXPECT_EQ(zkv::RGBA::fromCGColor(ring->strokeColor()),
                  zkv::RGBA::fromCGColor(NSColor::lightGrayColor()->CGColor()));
        EXPECT_EQ(zkv::RGBA::fromCGColor(ring->fillColor()).alpha, 0.0);
        EXPECT_EQ(zkv::test::pathElements(ring->path()).back().type, kCGPathElementCloseSubpath);
    }
}

TEST(ZKVCircleNSViewDeathTest, IsNeverMadeFromAnArchive) {
    EXPECT_DEATH(ZKVCircleNSView::initWithCoder(NSCoder::coder()),
                 "init\\(coder:\\) has not been implemented");
}

} // namespace
