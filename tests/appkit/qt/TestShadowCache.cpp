/*
 * Tests ShadowCache, which keeps blurred shadow images so that drawing the same shadow again does
 * not blur it again. Drawing the same bezel twice blurs once and gives identical pixels. Moving
 * the shape, changing its colour or changing the pixel ratio blurs anew. The cache keeps its most
 * recently used entries within both a count and a byte budget, and blursMade counts the blurs
 * made.
 */
#include "platform/appkit/qt/QtPainter.h"
#include "platform/appkit/qt/ShadowCache.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {

using zkv::qt::ShadowCache;

// A closed four-sided path through the rectangle's corners, starting at its origin.
zkv::PathElements rectangle(CGRect rect) {
    using zkv::PathElementKind;
    return {{PathElementKind::moveTo, {rect.origin}},
            {PathElementKind::lineTo, {CGPointMake(CGRectGetMaxX(rect), rect.origin.y)}},
            {PathElementKind::lineTo, {CGPointMake(CGRectGetMaxX(rect), CGRectGetMaxY(rect))}},
            {PathElementKind::lineTo, {CGPointMake(rect.origin.x, CGRectGetMaxY(rect))}},
            {PathElementKind::close, {}}};
}

// One frame: a grey bezel with a black shadow, as a button draws it.
struct Bezel {
    CGRect rect = CGRectMake(40, 40, 100, 30);
    zkv::RGBA shadowColor{0, 0, 0, 1};
    double pixelRatio = 2;
};

QImage drawFrame(const Bezel& bezel) {
    // 200 × 120 points at ratio 2 make 400 × 240 pixels.
    QImage image(QSize(200, 120) * bezel.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(bezel.pixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    zkv::qt::QtPainter surface(painter, bezel.pixelRatio);
    // The shadow has an offset of (0, −2) and a blur of 6.
    surface.setShadow(zkv::ShadowStyle{bezel.shadowColor, CGSizeMake(0, -2), 6});
    surface.fillPath(rectangle(bezel.rect), zkv::RGBA{0.5, 0.5, 0.5, 1}, false);
    return image;
}

TEST(ShadowCacheTest, AShadowDrawnAgainIsNotBlurredAgainAndLooksTheSame) {
    std::size_t before = ShadowCache::shared().blursMade();
    QImage first = drawFrame(Bezel{});
    QImage second = drawFrame(Bezel{});
    EXPECT_EQ(ShadowCache::shared().blursMade(), before + 1);
    EXPECT_EQ(first, second);
    // The shadow is really there, just below the bezel (these coordinates run down).
    EXPECT_LT(qGray(first.pixel(2 * 90, 2 * 72)), 200);
}

TEST(ShadowCacheTest, ADifferentShapeColourOrPixelRatioIsBlurredAfresh) {
    Bezel moved;
    // Even a shift of half a point counts as a new shape.
    moved.rect.origin.x += 0.5;
    Bezel red;
    red.shadowColor = zkv::RGBA{1, 0, 0, 1};
    Bezel sharper;
    sharper.pixelRatio = 1;
    for (const Bezel& bezel : {moved, red, sharper}) {
        std::size_t before = ShadowCache::shared().blursMade();
        drawFrame(bezel);
        EXPECT_EQ(ShadowCache::shared().blursMade(), before + 1);
    }
}

TEST(ShadowCacheTest, KeepsTheMostRecentlyUsedWithinItsCountAndBytes) {
    auto shape = [](double x) {
        QPainterPath path;
        path.addRect(x, 0, 10, 10);
        return path;
    };
    // Returns a picture of the requested side; its contents are left unset, since only the cache's
    // bookkeeping is checked.
    auto picture = [](int side) {
        return [side] {
            return QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        };
    };
    // Two entries and 1 MiB, so the count is the limit that bites here.
    ShadowCache cache(2, 1u << 20);
    cache.blurred(shape(0), 0xFF000000, 4, 1, picture(8));
    cache.blurred(shape(1), 0xFF000000, 4, 1, picture(8));
    cache.blurred(shape(0), 0xFF000000, 4, 1, picture(8)); // used again: the most recent
    cache.blurred(shape(2), 0xFF000000, 4, 1, picture(8)); // over the count: shape 1 goes
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.blursMade(), 3u);
    cache.blurred(shape(0), 0xFF000000, 4, 1, picture(8));
    EXPECT_EQ(cache.blursMade(), 3u);
    // Shape 1 was evicted above, so it is blurred again.
    cache.blurred(shape(1), 0xFF000000, 4, 1, picture(8));
    EXPECT_EQ(cache.blursMade(), 4u);

    // A byte budget of one picture keeps only the last.
    ShadowCache small(8, 8 * 8 * 4);
    small.blurred(shape(0), 0xFF000000, 4, 1, picture(8));
    small.blurred(shape(1), 0xFF000000, 4, 1, picture(8));
    EXPECT_EQ(small.size(), 1u);
}

} // namespace
