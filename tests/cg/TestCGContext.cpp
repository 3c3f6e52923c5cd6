// Drawing images into bitmap contexts: the transforms the picture composer builds, tile placement,
// clipping, cropping, sampling, blending and the lifetime of every object involved.
#include "platform/cg/CGBitmapContext.h"
#include "platform/cg/ImagePixels.h"
#include "platform/cg/PixelFormat.h"
#include "platform/cg/RefCounted.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A picture in which no two pixels are alike, so any misplaced pixel shows.
Pixel patternPixel(std::size_t x, std::size_t y) {
    // Red grows by 7 per column and green by 11 per row; blue mixes both and is XORed, all
    // wrapping at 8 bits. Alpha is 255, so straight and premultiplied forms of these pixels are
    // the same bytes.
    return Pixel{static_cast<std::uint8_t>(x * 7 + 1), static_cast<std::uint8_t>(y * 11 + 2),
                 static_cast<std::uint8_t>((x * 13 + y * 3) ^ 0x5A), 255};
}

// Packed RGB bytes of the pattern, starting `seed` pixels in along both axes.
std::vector<std::uint8_t> patternRgb(std::size_t width, std::size_t height, std::size_t seed) {
    // Three bytes per pixel with no row padding, so bytesPerRow is width × 3.
    std::vector<std::uint8_t> bytes(width * height * 3);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // The seed shifts both coordinates, so pictures with different seeds hold different
            // pixels at the same place.
            const Pixel p = patternPixel(x + seed, y + seed);
            std::copy(p.begin(), p.begin() + 3,
                      bytes.begin() + static_cast<std::ptrdiff_t>((y * width + x) * 3));
        }
    }
    return bytes;
}

// An RGB image of the pattern, made by the image maker like every test's small pictures.
struct RgbPicture {
    std::size_t seed;
    // Owned reference: the destructor releases it, and copying is deleted so it is never released
    // twice.
    CGImageRef image = nullptr;

    RgbPicture(std::size_t w, std::size_t h, std::size_t patternSeed = 0)
        : seed(patternSeed),
          image(zkv::cg::createImage(patternRgb(w, h, patternSeed), w, h, kCGImageAlphaNone)) {}
    ~RgbPicture() { CGImageRelease(image); }
    RgbPicture(const RgbPicture&) = delete;
    RgbPicture& operator=(const RgbPicture&) = delete;

    // Gives the pixel the picture holds at (x, y), counted from the top left.
    Pixel at(std::size_t x, std::size_t y) const { return patternPixel(x + seed, y + seed); }
};

CGContextRef makeCanvas(std::size_t width, std::size_t height, CGColorSpaceRef space = nullptr) {
    // A colour space is created only when the caller gave none, and released right after the
    // context is made. The context's own reference remains, and the fixture's live count would
    // catch an extra one.
    CGColorSpaceRef ownSpace = space == nullptr ? CGColorSpaceCreateDeviceRGB() : nullptr;
    // bytesPerRow 0 lets the context choose; a 4-pixel canvas gets 16, as checked further down.
    CGContextRef canvas = CGBitmapContextCreate(nullptr, width, height, 8, 0, space ? space : ownSpace,
                                                kCGImageAlphaPremultipliedLast);
    CGColorSpaceRelease(ownSpace);
    if (canvas != nullptr) {
        // Antialiasing and interpolation are turned off so edges and samples come out exact,
        // because every test compares exact bytes.
        CGContextSetAllowsAntialiasing(canvas, false);
        CGContextSetShouldAntialias(canvas, false);
        CGContextSetInterpolationQuality(canvas, kCGInterpolationNone);
    }
    return canvas;
}

CGImageRef takePicture(CGContextRef canvas) {
    // The canvas is released after the image is taken, so the picture outlives the canvas, and the
    // caller must not use the canvas afterwards.
    CGContextFlush(canvas);
    CGImageRef picture = CGBitmapContextCreateImage(canvas);
    CGContextRelease(canvas);
    return picture;
}

Pixel pixelAt(const std::vector<std::uint8_t>& rgba, std::size_t width, std::size_t x, std::size_t y) {
    // Assumes packed rows of width × 4 bytes, which is what copyRGBA is read as giving.
    const std::size_t i = (y * width + x) * 4;
    return Pixel{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Every pixel of image against expected(x, y); reports the first few that differ.
void expectPixels(CGImageRef image, const std::function<Pixel(std::size_t, std::size_t)>& expected) {
    ASSERT_NE(image, nullptr);
    const std::size_t width = CGImageGetWidth(image);
    // The comparison is in premultiplied form. The pattern's alpha of 255 makes its expected
    // pixels valid as they are.
    const std::vector<std::uint8_t> rgba = zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Premultiplied);
    int misses = 0;
    // Stops after five differing pixels, so one wrong mapping does not flood the output.
    for (std::size_t y = 0; y < CGImageGetHeight(image) && misses < 5; ++y) {
        for (std::size_t x = 0; x < width && misses < 5; ++x) {
            if (pixelAt(rgba, width, x, y) != expected(x, y)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
                ++misses;
            }
        }
    }
}

// The turning canvas and transform of the composer's rotateFlipImage, built call for call.
CGImageRef rotateFlip(CGImageRef image, bool flipH, bool flipV, float degrees) {
    // Quarter turns use fixed constants for the angle and the cosine, not computed values. Other
    // angles compute both.
    const int d = static_cast<int>(degrees);
    double a = 0;
    float cosine = 0;
    if (d == 90 || d == -90) {
        a = d == 90 ? 1.5707963267948966 : -1.5707963267948966;
        cosine = static_cast<float>(6.123234262925839e-17);
    } else {
        a = d * M_PI / 180;
        cosine = static_cast<float>(std::fabs(std::cos(a)));
    }
    const auto sine = static_cast<float>(std::fabs(std::sin(a)));
    const auto w = static_cast<float>(CGImageGetWidth(image));
    const auto h = static_cast<float>(CGImageGetHeight(image));
    // The bounding size of the turned picture. Example: a 5 × 3 picture at 90 degrees has cosine
    // near 0 and sine 1, so newW ≈ 3 and newH ≈ 5; truncation gives a 3 × 5 canvas.
    const float newW = w * cosine + h * sine;
    const float newH = w * sine + h * cosine;
    CGContextRef canvas = makeCanvas(static_cast<std::size_t>(newW), static_cast<std::size_t>(newH),
                                     CGImageGetColorSpace(image));
    if (canvas == nullptr) {
        return nullptr;
    }
    // A flip scales by -1 and shifts by the full size, so 0..newW maps onto newW..0 and the
    // picture stays on the canvas.
    const CGFloat sx = flipH ? -1 : 1, tx = flipH ? newW : 0;
    const CGFloat sy = flipV ? -1 : 1, ty = flipV ? newH : 0;
    CGAffineTransform t = CGAffineTransformScale(CGAffineTransformMakeTranslation(tx, ty), sx, sy);
    if (degrees != 0) {
        const CGAffineTransform r0 = CGAffineTransformMakeTranslation(newW * 0.5, newH * 0.5);
        const CGAffineTransform r1 = CGAffineTransformRotate(r0, a);
        // Turns about the canvas centre. The shift back uses newH and newW swapped because it
        // applies in the turned frame. Example: for 5 × 3 at 90 degrees, the image's centre (2.5,
        // 1.5) lands on the canvas centre (1.5, 2.5).
        const CGAffineTransform r = CGAffineTransformTranslate(r1, newH * -0.5, newW * -0.5);
        // Concat applies r first and the flip t after.
        t = CGAffineTransformConcat(r, t);
    }
    CGContextConcatCTM(canvas, t);
    CGContextDrawImage(canvas, CGRectMake(0, 0, w, h), image);
    return takePicture(canvas);
}

// One EXIF orientation: the flip and turn flags passed to rotateFlip, and whether width and height
// swap.
struct Orientation {
    int exif;
    bool flipH;
    bool flipV;
    float degrees;
    bool swapsSize;
    // The source pixel that lands at (x, y) of the w × h source's upright picture.
    std::function<std::pair<std::size_t, std::size_t>(std::size_t x, std::size_t y, std::size_t w,
                                                      std::size_t h)>
        source;
};

// Covers EXIF values 2 to 8. Each entry's source function gives, for a pixel of the upright
// result, the source pixel expected there.
const std::vector<Orientation>& orientationTable() {
    static const std::vector<Orientation> table = {
        {2, true, false, 0, false,
         [](auto x, auto y, auto w, auto) {
             return std::pair{w - 1 - x, y};
         }},
        {3, true, true, 0, false,
         [](auto x, auto y, auto w, auto h) {
             return std::pair{w - 1 - x, h - 1 - y};
         }},
        {4, false, true, 0, false,
         [](auto x, auto y, auto, auto h) {
             return std::pair{x, h - 1 - y};
         }},
        {5, false, true, 90, true,
         [](auto x, auto y, auto, auto) {
             return std::pair{y, x};
         }},
        {6, false, false, -90, true,
         [](auto x, auto y, auto, auto h) {
             // Orientation 6 example: for a 5 × 3 source, upright (0, 0) takes source (0, 2), the
             // bottom-left pixel, and the result is 3 × 5.
             return std::pair{y, h - 1 - x};
         }},
        {7, true, false, 90, true,
         [](auto x, auto y, auto w, auto h) {
             return std::pair{w - 1 - y, h - 1 - x};
         }},
        {8, true, true, -90, true,
         [](auto x, auto y, auto w, auto) {
             return std::pair{w - 1 - y, x};
         }},
    };
    return table;
}

class CGContextTest : public ::testing::Test {
protected:
    void SetUp() override { liveAtStart_ = zkv::cg::liveObjectCount(); }
    // Every test must release each Core Graphics object it creates; a difference in the live count
    // fails the test.
    void TearDown() override {
        EXPECT_EQ(zkv::cg::liveObjectCount(), liveAtStart_) << "a Core Graphics object leaked";
    }

private:
    std::size_t liveAtStart_ = 0;
};

TEST_F(CGContextTest, EveryOrientationOfTheComposerMapsEachPixelExactly) {
    // Small and odd sizes, and sizes past the turning block of 64 pixels.
    const std::vector<std::pair<std::size_t, std::size_t>> sizes = {{5, 3}, {1, 4}, {130, 71}, {64, 65}};
    for (const auto& size : sizes) {
        const std::size_t w = size.first, h = size.second;
        RgbPicture picture(w, h);
        for (const Orientation& o : orientationTable()) {
            SCOPED_TRACE(::testing::Message() << "orientation " << o.exif << ", " << w << " x " << h);
            CGImageRef turned = rotateFlip(picture.image, o.flipH, o.flipV, o.degrees);
            ASSERT_NE(turned, nullptr);
            // Orientations 5 to 8 swap width and height.
            EXPECT_EQ(CGImageGetWidth(turned), o.swapsSize ? h : w);
            EXPECT_EQ(CGImageGetHeight(turned), o.swapsSize ? w : h);
            expectPixels(turned, [&](std::size_t x, std::size_t y) {
                const auto [sx, sy] = o.source(x, y, w, h);
                return picture.at(sx, sy);
            });
            CGImageRelease(turned);
        }
    }
}

TEST_F(CGContextTest, TurningACanvasPictureKeepsItsPixels) {
    // The composer turns its composition, an RGBA premultiplied picture, not the RGB tiles.
    RgbPicture picture(9, 4);
    // Drawing the RGB picture into a canvas gives a 32-bit RGBA premultiplied picture, as the next
    // check confirms. The turns then run over that format.
    CGContextRef canvas = makeCanvas(9, 4);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 9, 4), picture.image);
    CGImageRef composed = takePicture(canvas);
    ASSERT_EQ(CGImageGetBitsPerPixel(composed), 32u);
    for (const Orientation& o : orientationTable()) {
        SCOPED_TRACE(::testing::Message() << "orientation " << o.exif);
        CGImageRef turned = rotateFlip(composed, o.flipH, o.flipV, o.degrees);
        expectPixels(turned, [&](std::size_t x, std::size_t y) {
            const auto [sx, sy] = o.source(x, y, 9, 4);
            return picture.at(sx, sy);
        });
        CGImageRelease(turned);
    }
    CGImageRelease(composed);
}

TEST_F(CGContextTest, TilesPlacedFromTheTopAreCutAtTheCanvasEdges) {
    // 3 columns × 2 rows of 4 × 3 tiles on a 10 × 5 canvas: the last column and the bottom row stand out.
    const std::size_t columns = 3, rows = 2, tw = 4, th = 3, width = 10, height = 5;
    std::vector<std::unique_ptr<RgbPicture>> tiles;
    CGContextRef canvas = makeCanvas(width, height);
    for (std::size_t i = 0; i < columns * rows; ++i) {
        tiles.push_back(std::make_unique<RgbPicture>(tw, th));
        // Tile i goes to column i % 3 and row i / 3, counted from the top. With y up, row r sits
        // at height - th - r·th. Example: tile 4 sits at x 4, y 5 - 3 - 3 = -1, so its bottom row
        // falls off the canvas; tiles in column 2 start at x 8 and lose half their width past x
        // 10.
        const CGFloat x = static_cast<CGFloat>((i % columns) * tw);
        const CGFloat rowOffset = static_cast<CGFloat>((i / columns) * th);
        CGContextDrawImage(canvas, CGRectMake(x, static_cast<CGFloat>(height) - th - rowOffset, tw, th),
                           tiles.back()->image);
    }
    CGImageRef picture = takePicture(canvas);
    EXPECT_EQ(CGImageGetWidth(picture), width);
    EXPECT_EQ(CGImageGetHeight(picture), height);
    expectPixels(picture, [&](std::size_t x, std::size_t y) {
        // Counted from the top, canvas pixel (x, y) lies in tile (y / 3) × 3 + x / 4, at (x % 4, y
        // % 3) within it.
        return tiles[(y / th) * columns + x / tw]->at(x % tw, y % th);
    });
    CGImageRelease(picture);
}

TEST_F(CGContextTest, ImagesPartlyOutsideTheCanvasAreClipped) {
    struct Case {
        CGFloat x, y;
    };
    // Outside to the left and below, to the right and above, and wholly outside.
    const std::vector<Case> cases = {{-3, -2}, {4, 3}, {-2, 3}, {20, 0}, {-7, -5}};
    RgbPicture picture(7, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at (" << c.x << ", " << c.y << ")");
        CGContextRef canvas = makeCanvas(8, 6);
        CGContextDrawImage(canvas, CGRectMake(c.x, c.y, 7, 5), picture.image);
        CGImageRef result = takePicture(canvas);
        // Canvas pixel (x, y) from the top; the picture's top edge stands at y = 6 - (c.y + 5) from the top.
        const auto left = static_cast<std::ptrdiff_t>(c.x);
        // Example: at (4, 3) the top is 6 - 8 = -2, so canvas (4, 0) shows picture pixel (0, 2).
        const auto top = static_cast<std::ptrdiff_t>(6 - (c.y + 5));
        expectPixels(result, [&](std::size_t x, std::size_t y) {
            const std::ptrdiff_t sx = static_cast<std::ptrdiff_t>(x) - left;
            const std::ptrdiff_t sy = static_cast<std::ptrdiff_t>(y) - top;
            // Pixels the picture does not reach keep the fresh canvas's transparent black.
            if (sx < 0 || sy < 0 || sx >= 7 || sy >= 5) {
                return Pixel{0, 0, 0, 0};
            }
            return picture.at(static_cast<std::size_t>(sx), static_cast<std::size_t>(sy));
        });
        CGImageRelease(result);
    }
}

TEST_F(CGContextTest, CropRectanglesCountFromTheTopLeft) {
    RgbPicture picture(12, 8);
    struct Case {
        CGRect rect;
        std::size_t x, y, width, height; // expected, in pixels from the top left
    };
    // Origins count from the top left. The fractional rectangle spans 1.5..3.5 by 0.5..2.5 and
    // widens outward to 1..4 by 0..3, which is 3 × 3.
    const std::vector<Case> cases = {
        {CGRectMake(2, 1, 5, 3), 2, 1, 5, 3},     // inside
        {CGRectMake(0, 0, 12, 8), 0, 0, 12, 8},   // the whole
        {CGRectMake(9, 6, 10, 10), 9, 6, 3, 2},   // cut at the right and bottom edges
        {CGRectMake(-2, -1, 4, 3), 0, 0, 2, 2},   // cut at the left and top edges
        {CGRectMake(1.5, 0.5, 2, 2), 1, 0, 3, 3}, // made integral outward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "crop " << c.rect.origin.x << ", " << c.rect.origin.y);
        CGImageRef part = CGImageCreateWithImageInRect(picture.image, c.rect);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(CGImageGetWidth(part), c.width);
        EXPECT_EQ(CGImageGetHeight(part), c.height);
        // Drawn as the composer does: into a canvas of its own size.
        CGContextRef canvas = makeCanvas(c.width, c.height, CGImageGetColorSpace(part));
        CGContextDrawImage(canvas, CGRectMake(0, 0, c.width, c.height), part);
        CGImageRelease(part);
        CGImageRef drawn = takePicture(canvas);
        // The crop's pixel (x, y) is the picture's (c.x + x, c.y + y), with rows counted from the
        // top.
        expectPixels(drawn, [&](std::size_t x, std::size_t y) { return picture.at(c.x + x, c.y + y); });
        CGImageRelease(drawn);
    }
}

TEST_F(CGContextTest, CropsThatLeaveNothingGiveNull) {
    RgbPicture picture(1, 1);
    // Each rectangle leaves no pixel: zero width, starting at the right edge of a 1-pixel picture,
    // lying wholly above it, a NaN origin, an infinite width.
    const std::vector<CGRect> rects = {CGRectMake(0, 0, 0, 1), CGRectMake(1, 0, 1, 1),
                                       CGRectMake(0, -5, 1, 2), CGRectMake(NAN, 0, 1, 1),
                                       CGRectMake(0, 0, INFINITY, 1)};
    for (const CGRect& rect : rects) {
        EXPECT_EQ(CGImageCreateWithImageInRect(picture.image, rect), nullptr);
    }
    // A null image gives null.
    EXPECT_EQ(CGImageCreateWithImageInRect(nullptr, CGRectMake(0, 0, 1, 1)), nullptr);
}

TEST_F(CGContextTest, HalfSizeRectAtScaleTwoIsAnExactCopy) {
    RgbPicture picture(31, 17);
    CGContextRef canvas = makeCanvas(31, 17);
    // After scaling by 2, a 15.5 × 8.5 rectangle covers 31 × 17 pixels, one per source pixel, so
    // no resampling takes place.
    CGContextScaleCTM(canvas, 2, 2);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 15.5, 8.5), picture.image);
    CGImageRef result = takePicture(canvas);
    expectPixels(result, [&](std::size_t x, std::size_t y) { return picture.at(x, y); });
    CGImageRelease(result);
}

TEST_F(CGContextTest, ScalingSamplesTheNearestPixel) {
    RgbPicture picture(5, 3);
    // Twice as large: every source pixel becomes a 2 × 2 block.
    CGContextRef large = makeCanvas(10, 6);
    CGContextDrawImage(large, CGRectMake(0, 0, 10, 6), picture.image);
    CGImageRef doubled = takePicture(large);
    // Nearest sampling: canvas (3, 5) takes source (1, 2).
    expectPixels(doubled, [&](std::size_t x, std::size_t y) { return picture.at(x / 2, y / 2); });
    CGImageRelease(doubled);
    // Turned by 30 degrees: not exact, but every pixel drawn comes from the picture and nothing crashes.
    CGContextRef turned = makeCanvas(12, 12);
    // Turns about the canvas centre (6, 6); the rectangle below is centred on the origin, so the
    // picture stays on the canvas.
    CGContextConcatCTM(turned, CGAffineTransformRotate(CGAffineTransformMakeTranslation(6, 6), M_PI / 6));
    CGContextDrawImage(turned, CGRectMake(-2.5, -1.5, 5, 3), picture.image);
    CGImageRef rotated = takePicture(turned);
    const auto rgba = zkv::cg::copyRGBA(rotated, zkv::cg::AlphaForm::Premultiplied);
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        drawn += rgba[i + 3] == 255 ? 1 : 0;
        // With antialiasing off, every pixel is either drawn fully or not at all.
        EXPECT_TRUE(rgba[i + 3] == 0 || rgba[i + 3] == 255);
    }
    // A turn keeps area, so about 5 × 3 = 15 pixels are drawn; ±4 allows for pixels along the
    // slanted edges.
    EXPECT_NEAR(static_cast<double>(drawn), 15.0, 4.0);
    CGImageRelease(rotated);
}

TEST_F(CGContextTest, DegenerateTransformsDrawNothing) {
    RgbPicture picture(4, 4);
    struct Case {
        CGAffineTransform transform;
        CGRect rect;
    };
    const CGRect whole = CGRectMake(0, 0, 4, 4);
    // A zero scale collapses the picture, and a NaN translation is not a number. A translation of
    // 1e300 moves it far off the canvas. Each must leave the canvas untouched.
    const std::vector<Case> cases = {
        {CGAffineTransformMakeScale(0, 1), whole},
        {CGAffineTransformMakeTranslation(NAN, 0), whole},
        {CGAffineTransformMakeTranslation(1e300, 0), whole},
        // Finite, but the image's corners land at -inf and +inf: a box of no size.
        {CGAffineTransformMake(1e308, 0, -1e308, 1, 0, 4), CGRectMake(0, -4, 4, 4)},
    };
    for (const Case& c : cases) {
        CGContextRef canvas = makeCanvas(4, 4);
        CGContextConcatCTM(canvas, c.transform);
        CGContextDrawImage(canvas, c.rect, picture.image);
        CGImageRef result = takePicture(canvas);
        expectPixels(result, [](std::size_t, std::size_t) { return Pixel{0, 0, 0, 0}; });
        CGImageRelease(result);
    }
}

// createImage takes the bytes as given, with alpha described by the alpha info.
CGImageRef singlePixelRGBA(Pixel p, CGImageAlphaInfo alpha) {
    return zkv::cg::createImage(std::vector<std::uint8_t>(p.begin(), p.end()), 1, 1, alpha);
}

TEST_F(CGContextTest, TranslucentPixelsBlendOverTheCanvasUnlessCopied) {
    RgbPicture red(1, 1);
    struct Case {
        CGBlendMode mode;
        Pixel source; // straight
        CGImageAlphaInfo alpha;
        Pixel expected;
    };
    // The opaque pattern pixel laid down first, which every translucent case blends over.
    const Pixel under = red.at(0, 0);
    // Normal blends as source + canvas × (255 - alpha) / 255. With alpha 128, blue premultiplies
    // to 128 and each canvas channel is weighted by 127, and alpha becomes 255. Copy writes the
    // premultiplied source as is: {0, 0, 128, 128}. NoneSkipLast ignores the fourth byte and draws
    // opaque.
    const std::vector<Case> cases = {
        {kCGBlendModeNormal, {0, 0, 255, 255}, kCGImageAlphaLast, {0, 0, 255, 255}},
        {kCGBlendModeNormal, {0, 0, 0, 0}, kCGImageAlphaLast, under},
        {kCGBlendModeNormal,
         {0, 0, 255, 128},
         kCGImageAlphaLast,
         {zkv::cg::premultiply(under[0], 127), zkv::cg::premultiply(under[1], 127),
          static_cast<std::uint8_t>(128 + zkv::cg::premultiply(under[2], 127)), 255}},
        {kCGBlendModeCopy, {0, 0, 255, 128}, kCGImageAlphaLast, {0, 0, 128, 128}},
        {kCGBlendModeCopy, {0, 0, 0, 0}, kCGImageAlphaLast, {0, 0, 0, 0}},
        {kCGBlendModeNormal, {10, 20, 30, 0}, kCGImageAlphaNoneSkipLast, {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        CGContextRef canvas = makeCanvas(1, 1);
        CGContextDrawImage(canvas, CGRectMake(0, 0, 1, 1), red.image);
        CGContextSetBlendMode(canvas, c.mode);
        // The skip-last image is built by hand with CGImageCreate instead of createImage.
        CGImageRef top = c.alpha == kCGImageAlphaNoneSkipLast ? nullptr : singlePixelRGBA(c.source, c.alpha);
        if (top == nullptr) {
            CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
            // The provider reads c.source in place and has no release callback; the image is drawn
            // and released while c is still alive.
            CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, c.source.data(), 4, nullptr);
            top = CGImageCreate(1, 1, 8, 32, 4, space, c.alpha, provider, nullptr, false,
                                kCGRenderingIntentDefault);
            CGDataProviderRelease(provider);
            CGColorSpaceRelease(space);
        }
        CGContextDrawImage(canvas, CGRectMake(0, 0, 1, 1), top);
        CGImageRelease(top);
        CGImageRef result = takePicture(canvas);
        expectPixels(result, [&](std::size_t, std::size_t) { return c.expected; });
        CGImageRelease(result);
    }
}

TEST_F(CGContextTest, AFreshCanvasTakesTranslucentPixelsAsTheyAreAndBlendsTheNextOnes) {
    CGImageRef top = singlePixelRGBA({0, 0, 255, 128}, kCGImageAlphaLast);
    CGContextRef canvas = makeCanvas(1, 1);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 1, 1), top);
    // The canvas stays open after this image is taken, so the second draw lands on it.
    CGImageRef once = CGBitmapContextCreateImage(canvas);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 1, 1), top);
    CGImageRef twice = takePicture(canvas);
    expectPixels(once, [](std::size_t, std::size_t) { return Pixel{0, 0, 128, 128}; });
    // The second draw blends over the first: 128 + 128 × 127 / 255 rounds to 192, in blue and in
    // alpha.
    expectPixels(twice, [](std::size_t, std::size_t) { return Pixel{0, 0, 192, 192}; });
    CGImageRelease(once);
    CGImageRelease(twice);
    CGImageRelease(top);
}

TEST_F(CGContextTest, SavedStateRestoresTransformAndBlendMode) {
    CGContextRef canvas = makeCanvas(2, 2);
    CGContextSaveGState(canvas);
    CGContextConcatCTM(canvas, CGAffineTransformMakeTranslation(1, 0));
    CGContextSetBlendMode(canvas, kCGBlendModeCopy);
    EXPECT_EQ(CGContextGetCTM(canvas).tx, 1);
    CGContextRestoreGState(canvas);
    EXPECT_EQ(CGContextGetCTM(canvas).tx, 0);
    CGContextRestoreGState(canvas); // one too many: nothing happens
    EXPECT_EQ(CGContextGetCTM(canvas).tx, 0);
    CGContextRelease(canvas);
}

TEST_F(CGContextTest, APictureDoesNotChangeWhenTheCanvasDrawsOn) {
    RgbPicture first(3, 3), second(3, 3, 40);
    CGContextRef canvas = makeCanvas(3, 3);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 3, 3), first.image);
    // A picture taken before the second draw must keep the first picture's pixels.
    CGImageRef before = CGBitmapContextCreateImage(canvas);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 3, 3), second.image);
    auto* bytes = static_cast<std::uint8_t*>(CGBitmapContextGetData(canvas));
    bytes[0] = 99; // writing through the data pointer must not reach the picture either
    CGImageRef after = takePicture(canvas);
    expectPixels(before, [&](std::size_t x, std::size_t y) { return first.at(x, y); });
    expectPixels(after, [&](std::size_t x, std::size_t y) {
        Pixel p = second.at(x, y);
        if (x == 0 && y == 0) {
            // The later picture does see the write, because it was taken afterwards.
            p[0] = 99;
        }
        return p;
    });
    CGImageRelease(before);
    CGImageRelease(after);
}

// A canvas made without caller memory is cleared only where drawing leaves pixels uncovered: tiles that
// cover it, a column or a row left out between tiles, tiles standing out past its edges.
TEST_F(CGContextTest, WhatNoDrawingCoversIsTransparentBlack) {
    struct Case {
        const char* name;
        std::vector<CGPoint> origins; // of 3 x 2 tiles on a 6 x 4 canvas, y up
    };
    // Tiles are 3 × 2 at the given y-up origins. "A column left out" leaves x 3..4 uncovered. "A
    // row left out" covers y -1..1 and 3..5, leaving y 1..3 uncovered, which is canvas rows 1 and
    // 2 from the top.
    const Case cases[] = {
        {"nothing drawn", {}},
        {"four tiles covering it", {{0, 0}, {3, 0}, {0, 2}, {3, 2}}},
        {"a column left out", {{0, 0}, {0, 2}, {4, 0}, {4, 2}}},
        {"a row left out", {{0, -1}, {3, -1}, {0, 3}, {3, 3}}},
    };
    RgbPicture tile(3, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGContextRef canvas = makeCanvas(6, 4);
        std::vector<Pixel> expected(6 * 4, Pixel{0, 0, 0, 0});
        for (const CGPoint origin : c.origins) {
            CGContextDrawImage(canvas, CGRectMake(origin.x, origin.y, 3, 2), tile.image);
            for (std::size_t y = 0; y < 4; ++y) {
                for (std::size_t x = 0; x < 6; ++x) {
                    // The pixel's centre in user space, and the tile pixel under it (rows from the top).
                    const double column = static_cast<double>(x) + 0.5 - origin.x;
                    // The centre of canvas row y sits at user y 3.5 - y, so its row in the tile,
                    // counted from the top, is origin.y + 2 minus that. Example: at origin (0, 0),
                    // canvas row 3 is at user y 0.5, which is tile row 1.5, so the tile's bottom
                    // row.
                    const double row = origin.y + 2 - (3.5 - static_cast<double>(y));
                    if (column >= 0 && column < 3 && row >= 0 && row < 2) {
                        // Later tiles overwrite earlier ones here, as on the canvas, since the
                        // tile is opaque.
                        expected[y * 6 + x] =
                            tile.at(static_cast<std::size_t>(column), static_cast<std::size_t>(row));
                    }
                }
            }
        }
        CGImageRef result = takePicture(canvas);
        expectPixels(result, [&](std::size_t x, std::size_t y) { return expected[y * 6 + x]; });
        CGImageRelease(result);
    }
}

// A whole picture copied one to one onto a canvas of its size gives a picture of the same pixels without a
// copy; drawing on afterwards changes neither picture.
TEST_F(CGContextTest, AWholePictureCopiedOneToOneIsSharedUntilDrawnOver) {
    RgbPicture first(4, 3), second(2, 2, 50);
    CGContextRef source = makeCanvas(4, 3);
    CGContextDrawImage(source, CGRectMake(0, 0, 4, 3), first.image);
    CGImageRef original = takePicture(source);
    CGContextRef canvas = makeCanvas(4, 3);
    // Copy mode, so the one-to-one draw below can share the source's bytes.
    CGContextSetBlendMode(canvas, kCGBlendModeCopy);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 4, 3), original);
    CGImageRef copy = CGBitmapContextCreateImage(canvas);
    // The same data provider means the copy uses the original's bytes.
    EXPECT_EQ(CGImageGetDataProvider(copy), CGImageGetDataProvider(original));
    // Drawing after the sharing must not change either shared picture; the checks below confirm
    // both still hold the first pattern.
    CGContextDrawImage(canvas, CGRectMake(0, 0, 2, 2), second.image);
    CGImageRef drawnOver = takePicture(canvas);
    for (CGImageRef unchanged : {original, copy}) {
        expectPixels(unchanged, [&](std::size_t x, std::size_t y) { return first.at(x, y); });
    }
    expectPixels(drawnOver, [&](std::size_t x, std::size_t y) {
        // The 2 × 2 picture at user (0, 0) covers the bottom-left corner: columns 0..1 and rows
        // 1..2 from the top, taking its row y - 1.
        return x < 2 && y >= 1 ? second.at(x, y - 1) : first.at(x, y);
    });
    CGImageRelease(original);
    CGImageRelease(copy);
    CGImageRelease(drawnOver);
}

TEST_F(CGContextTest, ImagesReadTheProviderBytesInPlace) {
    // A buffer the test keeps, as the decoder keeps its tiles.
    std::vector<std::uint8_t> bytes = patternRgb(2, 1, 0);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // The provider reads the vector without copying it and has no release callback, so the vector
    // must outlive the image.
    CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), nullptr);
    CGImageRef image = CGImageCreate(2, 1, 8, 24, 6, space, kCGImageAlphaNone, provider, nullptr, false,
                                     kCGRenderingIntentDefault);
    CGDataProviderRelease(provider);
    CGColorSpaceRelease(space);
    bytes[0] = 200; // changed after the image was made: the image sees it
    CGContextRef canvas = makeCanvas(2, 1);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 2, 1), image);
    CGImageRef result = takePicture(canvas);
    const auto rgba = zkv::cg::copyRGBA(result, zkv::cg::AlphaForm::Premultiplied);
    EXPECT_EQ(rgba[0], 200);
    CGImageRelease(result);
    CGImageRelease(image);
}

TEST_F(CGContextTest, CanvasesAreMadeOnlyForTheSupportedLayoutAndSaneSizes) {
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    struct Case {
        std::size_t width, height, bitsPerComponent, bytesPerRow;
        CGColorSpaceRef space;
        CGBitmapInfo info;
        bool made;
    };
    // Refused: rows shorter than width × 4, 16-bit components, no alpha, no colour space, zero
    // sizes, a width of 65536, too many pixels, and row sizes whose totals overflow or are
    // impossibly large.
    const std::vector<Case> cases = {
        {4, 3, 8, 0, space, kCGImageAlphaPremultipliedLast, true},
        {4, 3, 8, 32, space, kCGImageAlphaPremultipliedLast, true},
        {4, 3, 8, 15, space, kCGImageAlphaPremultipliedLast, false}, // rows too short
        {4, 3, 16, 0, space, kCGImageAlphaPremultipliedLast, false},
        {4, 3, 8, 0, space, kCGImageAlphaNone, false},
        {4, 3, 8, 0, nullptr, kCGImageAlphaPremultipliedLast, false},
        {0, 3, 8, 0, space, kCGImageAlphaPremultipliedLast, false},
        {4, 0, 8, 0, space, kCGImageAlphaPremultipliedLast, false},
        {65536, 1, 8, 0, space, kCGImageAlphaPremultipliedLast, false},
        {65535, 65535, 8, 0, space, kCGImageAlphaPremultipliedLast, false}, // past 2^28 pixels
        {SIZE_MAX / 2, 3, 8, 0, space, kCGImageAlphaPremultipliedLast, false},
        {4, 3, 8, SIZE_MAX / 2, space, kCGImageAlphaPremultipliedLast, false},         // rows overflow
        {1, 2, 8, std::size_t{1} << 63, space, kCGImageAlphaPremultipliedLast, false}, // 2 rows wrap to 0
        {4, 3, 8, std::size_t{1} << 40, space, kCGImageAlphaPremultipliedLast, false}, // 3 TiB of rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", row " << c.bytesPerRow);
        CGContextRef canvas = CGBitmapContextCreate(nullptr, c.width, c.height, c.bitsPerComponent,
                                                    c.bytesPerRow, c.space, c.info);
        EXPECT_EQ(canvas != nullptr, c.made);
        if (canvas != nullptr) {
            // With bytesPerRow 0, the canvas picks width × 4 = 16.
            EXPECT_EQ(CGBitmapContextGetBytesPerRow(canvas), c.bytesPerRow == 0 ? 16u : c.bytesPerRow);
            CGImageRef picture = CGBitmapContextCreateImage(canvas);
            EXPECT_EQ(CGImageGetBitsPerComponent(picture), 8u);
            EXPECT_EQ(CGImageGetBitsPerPixel(picture), 32u);
            // The picture uses the same colour space object the canvas was given.
            EXPECT_EQ(CGImageGetColorSpace(picture), space);
            // A new canvas starts transparent black.
            expectPixels(picture, [](std::size_t, std::size_t) { return Pixel{0, 0, 0, 0}; });
            CGImageRelease(picture);
        }
        CGContextRelease(canvas);
    }
    CGColorSpaceRelease(space);
}

TEST_F(CGContextTest, CallerMemoryIsDrawnIntoAndPicturesCopyIt) {
    std::vector<std::uint8_t> memory(2 * 12, 7); // 2 rows of 3 pixels
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // The canvas draws into the caller's 24 bytes, two rows of 12, in place.
    CGContextRef canvas =
        CGBitmapContextCreate(memory.data(), 3, 2, 8, 12, space, kCGImageAlphaPremultipliedLast);
    CGColorSpaceRelease(space);
    EXPECT_EQ(memory[0], 0); // cleared
    RgbPicture picture(3, 2);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 3, 2), picture.image);
    // The draw writes straight into the caller's memory.
    EXPECT_EQ(memory[0], picture.at(0, 0)[0]);
    CGImageRef result = takePicture(canvas);
    // Written after the picture is taken: the picture holds its own copy, so it must not change.
    memory[0] = 1;
    expectPixels(result, [&](std::size_t x, std::size_t y) { return picture.at(x, y); });
    CGImageRelease(result);
}

TEST_F(CGContextTest, ImagesAreMadeOnlyOverEnoughBytesInAKnownLayout) {
    std::vector<std::uint8_t> bytes(4 * 3 * 4);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    struct Case {
        std::size_t width, height, bitsPerComponent, bitsPerPixel, bytesPerRow, providerSize;
        CGBitmapInfo info;
        bool made;
    };
    // The bytes needed are (height - 1) × bytesPerRow + width × bytes per pixel. Example: 2 × 13 +
    // 12 = 38, so padded rows need no padding after the last row, while packed rows need 36 and 35
    // fails. 24-bit pixels with an alpha flag, 32-bit pixels without one, 16-bit components and
    // byte-order flags are refused.
    const std::vector<Case> cases = {
        {4, 3, 8, 24, 12, 36, kCGImageAlphaNone, true},
        {4, 3, 8, 24, 12, 35, kCGImageAlphaNone, false}, // one byte short
        {4, 3, 8, 24, 13, 38, kCGImageAlphaNone, true},  // padded rows, the last without padding
        {4, 3, 8, 24, 11, 48, kCGImageAlphaNone, false}, // rows too short
        {4, 3, 8, 32, 16, 48, kCGImageAlphaPremultipliedLast, true},
        {4, 3, 8, 32, 16, 48, kCGImageAlphaLast, true},
        {4, 3, 8, 32, 16, 48, kCGImageAlphaNoneSkipLast, true},
        {4, 3, 8, 24, 12, 48, kCGImageAlphaPremultipliedLast, false},
        {4, 3, 8, 32, 16, 48, kCGImageAlphaNone, false},
        {4, 3, 16, 48, 24, 48, kCGImageAlphaNone, false},
        {4, 3, 8, 32, 16, 48, kCGImageAlphaPremultipliedLast | (2u << 12), false}, // byte order flags
        {0, 3, 8, 24, 12, 48, kCGImageAlphaNone, false},
        {4, SIZE_MAX, 8, 24, 12, 48, kCGImageAlphaNone, false},
        {4, 3, 8, 24, SIZE_MAX / 2, 48, kCGImageAlphaNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " x " << c.height << ", " << c.bitsPerPixel << " bpp");
        CGDataProviderRef provider =
            CGDataProviderCreateWithData(nullptr, bytes.data(), c.providerSize, nullptr);
        CGImageRef image = CGImageCreate(c.width, c.height, c.bitsPerComponent, c.bitsPerPixel, c.bytesPerRow,
                                         space, c.info, provider, nullptr, false, kCGRenderingIntentDefault);
        EXPECT_EQ(image != nullptr, c.made);
        if (image != nullptr) {
            EXPECT_EQ(CGImageGetWidth(image), c.width);
            // The image keeps the layout it was given.
            EXPECT_EQ(CGImageGetBytesPerRow(image), c.bytesPerRow);
            EXPECT_EQ(CGImageGetBitsPerPixel(image), c.bitsPerPixel);
        }
        CGImageRelease(image);
        CGDataProviderRelease(provider);
    }
    CGColorSpaceRelease(space);
}

TEST_F(CGContextTest, ReleaseCallbackRunsOnceTheLastImageIsGone) {
    // Static, so the lambda, which captures nothing and so converts to a function pointer, can
    // reach it; it is reset in case the test runs more than once.
    static int released = 0;
    released = 0;
    // The buffer belongs to the callback, which deletes it.
    auto* bytes = new std::uint8_t[12]{};
    CGDataProviderRef provider =
        CGDataProviderCreateWithData(nullptr, bytes, 12, [](void*, const void* data, std::size_t) {
            delete[] static_cast<const std::uint8_t*>(data);
            ++released;
        });
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGImageRef image = CGImageCreate(2, 2, 8, 24, 6, space, kCGImageAlphaNone, provider, nullptr, false,
                                     kCGRenderingIntentDefault);
    CGDataProviderRelease(provider);
    CGColorSpaceRelease(space);
    // The cropped part keeps the source data alive after the full image is released.
    CGImageRef part = CGImageCreateWithImageInRect(image, CGRectMake(1, 1, 1, 1));
    CGImageRelease(image);
    // The callback has not run yet, because the part still holds the data; it runs once when the
    // part goes.
    EXPECT_EQ(released, 0);
    CGImageRelease(part);
    EXPECT_EQ(released, 1);
}

TEST_F(CGContextTest, RetainAndReleaseBalance) {
    RgbPicture picture(2, 2);
    EXPECT_EQ(CGImageRetain(picture.image), picture.image);
    // Balances the retain above, so the fixture's live count is unchanged.
    CGImageRelease(picture.image);
    // Null is accepted everywhere, as in the original.
    CGImageRelease(nullptr);
    CGContextRelease(nullptr);
    CGColorSpaceRelease(nullptr);
    CGDataProviderRelease(nullptr);
    EXPECT_EQ(CGImageRetain(nullptr), nullptr);
    // Drawing into a null context does nothing, and creating an image from one gives null.
    CGContextDrawImage(nullptr, CGRectMake(0, 0, 1, 1), picture.image);
    EXPECT_EQ(CGBitmapContextCreateImage(nullptr), nullptr);
}

} // namespace
