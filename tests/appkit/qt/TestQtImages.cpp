/*
 * Tests the cache that turns CGImage references into Qt images. Asking again for an image already
 * converted gives back the same QImage, as its cacheKey shows. The cache keeps the most recently
 * drawn entries within a byte budget and releases the references it drops. A null image gives a
 * null result. visibleAreaOf reports where a mostly transparent picture's opaque pixels lie. The
 * Pictures helper makes images over one shared pixel buffer whose provider callback counts
 * releases, so a test can tell how many images no one holds any more.
 */
#include "platform/appkit/qt/QtImages.h"
#include "platform/cg/CGDataProvider.h"
#include "platform/cg/ImagePixels.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using zkv::qt::QtImages;

// Opaque RGB images of one size whose pixels tell when the last reference is gone.
class Pictures {
public:
    // Side × side × 3 bytes of mid grey, shared by every image made; the providers point into this
    // vector, so it has to outlive all of them.
    explicit Pictures(int side) : side_(side), pixels_(static_cast<std::size_t>(side * side * 3), 0x80) {}
    // Drops only the test's own references; images the cache still holds stay alive until the
    // cache lets go.
    ~Pictures() {
        for (CGImageRef image : made_) {
            CGImageRelease(image);
        }
    }

    CGImageRef make() {
        // Its release callback adds one to released_ when the provider is freed, which follows the
        // last release of the image built on it.
        CGDataProviderRef provider = CGDataProviderCreateWithData(
            &released_, pixels_.data(), pixels_.size(),
            [](void* info, const void*, std::size_t) { ++*static_cast<int*>(info); });
        CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
        // Eight bits per component, 24 per pixel and no alpha, so for side 64 a row is 192 bytes.
        CGImageRef image = CGImageCreate(side_, side_, 8, 24, side_ * 3, space, kCGImageAlphaNone, provider,
                                         nullptr, false, kCGRenderingIntentDefault);
        CGColorSpaceRelease(space);
        // The image holds the provider, so dropping the local references leaves the image as the
        // only owner of both.
        CGDataProviderRelease(provider);
        made_.push_back(image);
        return image;
    }
    // Lets go of the test's own reference to every image made so far.
    void releaseAll() {
        for (CGImageRef image : made_) {
            CGImageRelease(image);
        }
        made_.clear();
    }
    // What one entry of the cache costs: the image's pixels and the converted ones.
    std::size_t entryBytes() const { return static_cast<std::size_t>(side_ * side_ * (3 + 4)); }
    // Counts providers freed so far, which is how many images have lost their last reference.
    int released() const { return released_; }

private:
    std::size_t side_;
    std::vector<std::uint8_t> pixels_;
    std::vector<CGImageRef> made_;
    int released_ = 0;
};

// Forty 64-pixel thumbnails at 28672 bytes each come to about 1.1 MB, far under the budget, so
// nothing is evicted and every later lookup must hit.
TEST(QtImagesTest, AGridOfThumbnailsIsConvertedOnceAcrossFrames) {
    Pictures thumbnails(64);
    std::vector<CGImageRef> grid;
    for (int i = 0; i < 40; ++i) {
        grid.push_back(thumbnails.make());
    }
    // A budget of 64 MiB.
    QtImages cache(64u << 20);
    std::vector<qint64> firstFrame;
    for (CGImageRef image : grid) {
        firstFrame.push_back(cache.imageOf(image).cacheKey());
    }
    for (int frame = 0; frame < 3; ++frame) {
        for (std::size_t i = 0; i < grid.size(); ++i) {
            EXPECT_EQ(cache.imageOf(grid[i]).cacheKey(), firstFrame[i])
                << "image " << i << " converted again";
        }
    }
}

TEST(QtImagesTest, ADrawnImageMovesToTheFrontAndTheLeastRecentGoes) {
    Pictures pictures(100);
    CGImageRef a = pictures.make();
    CGImageRef b = pictures.make();
    CGImageRef c = pictures.make();
    // Room for exactly two 100-pixel entries, 140000 bytes, so a third forces an eviction.
    QtImages cache(2 * pictures.entryBytes());
    qint64 firstA = cache.imageOf(a).cacheKey();
    qint64 firstB = cache.imageOf(b).cacheKey();
    cache.imageOf(a); // a hit: now the most recent
    cache.imageOf(c); // over budget: b, the least recent, goes
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.imageOf(a).cacheKey(), firstA);
    // b was evicted, so this lookup converts it afresh and the key differs.
    EXPECT_NE(cache.imageOf(b).cacheKey(), firstB);
}

TEST(QtImagesTest, BoundedByBytesAndLetsGoOfTheImagesItDrops) {
    Pictures photos(300);
    // The budget is 3 × 630000 bytes for 300-pixel photos.
    QtImages cache(3 * photos.entryBytes());
    for (int i = 0; i < 10; ++i) {
        cache.imageOf(photos.make());
    }
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_LE(cache.bytes(), 3 * photos.entryBytes());
    photos.releaseAll();
    // Ten images were made and the cache holds three, so the other seven had no holder left once
    // the test released its own.
    EXPECT_EQ(photos.released(), 7); // the three kept are still referenced by the cache
}

TEST(QtImagesTest, APictureLargerThanTheBudgetStaysWhileItIsTheLastDrawn) {
    Pictures photos(200);
    CGImageRef photo = photos.make();
    // Half of one 280000-byte entry, so even a single picture is over budget.
    QtImages cache(photos.entryBytes() / 2);
    qint64 first = cache.imageOf(photo).cacheKey();
    EXPECT_EQ(cache.imageOf(photo).cacheKey(), first);
    cache.imageOf(photos.make());
    // A newly drawn picture replaces the old one, leaving one entry and never zero.
    EXPECT_EQ(cache.size(), 1u);
}

TEST(QtImagesTest, NullGivesANullImage) {
    QtImages cache(1024);
    EXPECT_TRUE(cache.imageOf(nullptr).isNull());
    EXPECT_EQ(cache.size(), 0u);
}

TEST(QtImagesTest, TheVisibleAreaHoldsWhatShowsAndNothingForADensePicture) {
    constexpr std::size_t kSide = 64;
    std::vector<std::uint8_t> one(kSide * kSide * 4, 0);
    // Row 3, column 40, four bytes per pixel; byte 3 is alpha under kCGImageAlphaLast.
    one[(3 * kSide + 40) * 4 + 3] = 255; // one opaque pixel at (40, 3)
    CGImageRef sparse = zkv::cg::createImage(std::move(one), kSide, kSide, kCGImageAlphaLast);
    CGImageRef dense = zkv::cg::createImage(std::vector<std::uint8_t>(kSide * kSide * 4, 255), kSide, kSide,
                                            kCGImageAlphaLast);
    QtImages cache(8u << 20);
    const std::optional<QtImages::VisibleArea>& visible = cache.visibleAreaOf(sparse);
    ASSERT_TRUE(visible);
    EXPECT_TRUE(visible->box.contains(QPoint(40, 3)));
    // The box is wider than the pixel itself, so points such as (31, 17) fall inside it.
    EXPECT_TRUE(visible->box.contains(QPoint(31, 17))) << "its tile grown by what a smoothed sample reaches";
    EXPECT_FALSE(visible->box.contains(QPoint(29, 3)));
    EXPECT_FALSE(visible->box.contains(QPoint(40, 30)));
    // The pixel's centre lies 29.7 pixels from the picture's; its square and a sample reach 2.7 further.
    EXPECT_EQ(visible->ring.centre, QPointF(32, 32));
    EXPECT_NEAR(visible->ring.inner, 27.0, 0.1);
    EXPECT_NEAR(visible->ring.outer, 32.4, 0.1);
    // A fully opaque picture gives no visible area.
    EXPECT_FALSE(cache.visibleAreaOf(dense));
    EXPECT_FALSE(cache.visibleAreaOf(nullptr));
    CGImageRelease(sparse);
    CGImageRelease(dense);
}

} // namespace
