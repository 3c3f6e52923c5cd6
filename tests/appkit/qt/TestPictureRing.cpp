/*
 * Checks PictureRing, a ring given by its centre and its inner and outer radius. mapped carries
 * the ring through a QTransform, and region turns it into a QRegion built from horizontal bands of
 * a given height. The tests sample points of the ring under several placements: each must fall in
 * the region, the hole's centre must stay out and the area must stay near the ring's. A disc, an
 * empty ring and the stretch helpers are also checked.
 */
#include "platform/appkit/qt/PictureRing.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace {

using zkv::qt::PictureRing;

struct Placement {
    std::string name;
    QTransform transform;
    int band;
};

std::vector<Placement> placements() {
    QTransform turned;
    // These steps apply to points in reverse order: the centre (130, 130) moves to the origin, is
    // halved, is turned 33° and is set at (300, 200).
    turned.translate(300, 200).rotate(33).scale(0.5, 0.5).translate(-130, -130);
    QTransform sheared(1, 0.3, 0.2, 1.2, 40, 70);
    // This maps x' = 2x + 10 and y' = −2y + 900, so the centre lands at (270, 640) with y flipped.
    QTransform flipped(2, 0, 0, -2, 10, 900);
    return {{"as it is", QTransform(), 1},
            {"turned, halved and moved", turned, 1},
            {"turned, in bands of 16", turned, 16},
            {"sheared", sheared, 8},
            {"flipped at twice the size", flipped, 4}};
}

// Every point of the ring, wherever the placement puts it, lies in the region of its placed ring;
// and the region does not spread far beyond the ring's own area.
TEST(PictureRingTest, TheRegionHoldsEveryPlacedPointOfTheRingAndLittleMore) {
    const PictureRing ring{QPointF(130, 130), 100, 129};
    for (const Placement& placement : placements()) {
        SCOPED_TRACE(placement.name);
        PictureRing placed = ring.mapped(placement.transform);
        QRegion region = placed.region(placement.band);
        int missed = 0;
        // There are 720 half-degree steps on three radii, giving 2160 points, each floored to the
        // pixel it falls in.
        for (int step = 0; step < 720; ++step) {
            double angle = step * std::numbers::pi / 360;
            for (double radius : {ring.inner, (ring.inner + ring.outer) / 2, ring.outer}) {
                QPointF point = placement.transform.map(
                    ring.centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)));
                missed += !region.contains(
                    QPoint(static_cast<int>(std::floor(point.x())), static_cast<int>(std::floor(point.y()))));
            }
        }
        EXPECT_EQ(missed, 0);
        EXPECT_FALSE(region.contains(placed.centre.toPoint())) << "the hole stays out";
        double area = 0;
        for (const QRect& box : region) {
            area += static_cast<double>(box.width()) * box.height();
        }
        double ringArea = std::numbers::pi * (placed.outer * placed.outer - placed.inner * placed.inner);
        // Unmapped, the ring's area is π(129² − 100²) ≈ 20,860, so the first case allows about
        // 33,400 plus 516 for band rounding.
        EXPECT_LT(area, 1.6 * ringArea + 4 * placed.outer * placement.band);
    }
}

TEST(PictureRingTest, ADiscHasNoHoleAndNothingHasNoRegion) {
    QRegion disc = PictureRing{QPointF(50, 50), 0, 20}.region(4);
    EXPECT_TRUE(disc.contains(QPoint(50, 50)));
    EXPECT_TRUE(disc.contains(QPoint(31, 50)));
    EXPECT_FALSE(disc.contains(QPoint(50, 75)));
    for (const QRect& box : disc) {
        EXPECT_EQ(box.top() % 4, 0) << "bands lie on multiples of their height";
    }
    EXPECT_TRUE((PictureRing{QPointF(50, 50), 0, 0}.region(4).isEmpty()));
}

TEST(PictureRingTest, StretchesAreTheLongestAndShortestAnyLengthBecomes) {
    struct Case {
        QTransform transform;
        double largest;
        double smallest;
    };
    for (const Case& c : std::vector<Case>{{QTransform().rotate(40), 1, 1},
                                           {QTransform::fromScale(3, -2), 3, 2},
                                           {QTransform().rotate(25).scale(0.5, 0.5), 0.5, 0.5},
                                           {QTransform(1, 0, 1, 1, 0, 0), 1.618034, 0.618034}}) {
        EXPECT_NEAR(zkv::qt::largestStretch(c.transform), c.largest, 1e-5);
        EXPECT_NEAR(zkv::qt::smallestStretch(c.transform), c.smallest, 1e-5);
    }
}

} // namespace
