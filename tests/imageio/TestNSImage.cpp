// NSImage: sizes in points against pixels, the half-size redraw at backing scale 2, drawing parts of an
// image, loading files, and the TIFFRepresentation that the image writer starts from.
#include "SampleImages.h"
#include "platform/cg/CGBitmapContext.h"
#include "platform/cg/CGCurrentContext.h"
#include "platform/cg/RefCounted.h"
#include "platform/imageio/NSBitmapImageRep.h"
#include "platform/imageio/NSImage.h"
#include "tests/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// The values that AppKit's drawing constants give these operations.
const auto compositingCopy = static_cast<NSCompositingOperation>(1);
const auto compositingSourceOver = static_cast<NSCompositingOperation>(2);
const auto compositingSourceAtop = static_cast<NSCompositingOperation>(5);

// Premultiplied RGBA of the image's current picture, the form every drawing test compares in.
std::vector<std::uint8_t> pixelsOf(const NSImage& image) {
    return zkv::cg::copyRGBA(image.cgImage(), zkv::cg::AlphaForm::Premultiplied);
}

// The conversion's redraw: a picture of w × h points into a new image of half that size.
std::shared_ptr<NSImage> halfSizeRedraw(const NSImage& picture) {
    // The source rect is the whole picture in points, and the destination is half of it. At
    // backing scale 2 the half image has as many pixels as the picture has points, so the redraw
    // maps one pixel to one pixel.
    const CGFloat w = picture.size().width, h = picture.size().height;
    auto half = NSImage::initWithSize(CGSizeMake(w * 0.5, h * 0.5));
    // lockFocus makes the new image the current context until unlockFocus; the fixture's TearDown
    // fails if a focus is left.
    half->lockFocus();
    picture.drawInRectFromRectOperationFraction(CGRectMake(0, 0, w * 0.5, h * 0.5), CGRectMake(0, 0, w, h),
                                                compositingCopy, 1.0);
    half->unlockFocus();
    return half;
}

// Each NSImageTest also checks two things when it ends: that no drawing context is still current,
// and that the live Core Graphics object count is back to its value at SetUp. This catches leaked
// images and contexts.
class NSImageTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = zkv::cg::liveObjectCount(); }
    void TearDown() override {
        EXPECT_EQ(zkv::cg::currentContext(), nullptr) << "a focus was left on the stack";
        EXPECT_EQ(zkv::cg::liveObjectCount(), live_) << "a Core Graphics object leaked";
    }

private:
    std::size_t live_ = 0;
};

TEST_F(NSImageTest, SizeInPointsIsWhatTheCallerGaveNotThePixels) {
    CGImageRef picture = zkv::samples::rgbImage(zkv::samples::noisy(20, 10, 3), 20, 10);
    // The image is 20 × 10 pixels but is given a size of 10 × 5 points. size reports the points,
    // while cgImage keeps every pixel.
    const auto image = NSImage::initWithCGImageSize(picture, CGSizeMake(10, 5));
    CGImageRelease(picture);
    EXPECT_EQ(image->size().width, 10);
    EXPECT_EQ(image->size().height, 5);
    EXPECT_EQ(CGImageGetWidth(image->cgImage()), 20u);
    EXPECT_EQ(CGImageGetHeight(image->cgImage()), 10u);
    EXPECT_EQ(NSImage::initWithCGImageSize(nullptr, CGSizeMake(1, 1)), nullptr);
    // A zero size takes the pixel size.
    const auto ownSize = NSImage::initWithCGImageSize(image->cgImage(), CGSizeZero);
    EXPECT_EQ(ownSize->size().width, 20);
    EXPECT_EQ(ownSize->size().height, 10);
}

TEST_F(NSImageTest, HalfSizeRedrawKeepsEveryPixel) {
    // Even and odd sizes: w × 0.5 points hold w pixels at scale 2 either way.
    for (const auto& [w, h] :
         std::vector<std::pair<std::size_t, std::size_t>>{{40, 30}, {31, 17}, {1, 1}, {3, 200}}) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        // The composer's pictures are canvases: RGBA premultiplied, size in points = pixels.
        std::vector<std::uint8_t> rgba = zkv::samples::noisy(w, h, 4);
        // Alpha is forced to 255 so the premultiplied bytes equal the straight ones, and the
        // redraw must return them exactly.
        for (std::size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 255;
        }
        CGImageRef cg = zkv::cg::createImage(rgba, w, h, kCGImageAlphaPremultipliedLast);
        const auto picture =
            NSImage::initWithCGImageSize(cg, CGSizeMake(static_cast<CGFloat>(w), static_cast<CGFloat>(h)));
        CGImageRelease(cg);
        const auto half = halfSizeRedraw(*picture);
        // For the odd width 31, the half image is 15.5 points wide, yet its cgImage must still be
        // 31 pixels wide with identical bytes, so no column is lost to rounding.
        EXPECT_EQ(half->size().width, static_cast<CGFloat>(w) * 0.5);
        ASSERT_NE(half->cgImage(), nullptr);
        EXPECT_EQ(CGImageGetWidth(half->cgImage()), w);
        EXPECT_EQ(CGImageGetHeight(half->cgImage()), h);
        EXPECT_EQ(pixelsOf(*half), rgba);
    }
}

TEST_F(NSImageTest, RedrawOfALoadedJPEGKeepsItsPixels) {
    CGImageRef cg = zkv::samples::rgbImage(zkv::samples::photoLike(48, 32), 48, 32);
    // Encodes a photo-like picture as JPEG with default properties and loads it through
    // NSImage::initWithData. A loaded file's size in points equals its pixel size.
    const auto jpeg = NSBitmapImageRep::initWithCGImage(cg)->representationUsingTypeProperties(
        NSBitmapImageFileTypeJPEG, {});
    CGImageRelease(cg);
    const auto loaded = NSImage::initWithData(jpeg);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size().width, 48);
    EXPECT_EQ(loaded->size().height, 32);
    const auto half = halfSizeRedraw(*loaded);
    // Compares with the loaded image, not the original, because JPEG is lossy; the redraw itself
    // must change nothing.
    EXPECT_EQ(pixelsOf(*half), pixelsOf(*loaded));
}

TEST_F(NSImageTest, DrawingTakesTheSourceRectFromTheBottomLeft) {
    // A 4 × 2 picture: drawing its lower-left 2 × 1 points into a 2 × 1 image takes pixels (0, 1) and
    // (1, 1), counted from the top.
    std::vector<std::uint8_t> rgb = zkv::samples::noisy(4, 2, 3);
    CGImageRef cg = zkv::samples::rgbImage(rgb, 4, 2);
    const auto picture = NSImage::initWithCGImageSize(cg, CGSizeMake(4, 2));
    CGImageRelease(cg);
    auto target = NSImage::initWithSize(CGSizeMake(1, 0.5)); // 2 × 1 pixels
    target->lockFocus();
    // The 2 × 1 point source rect at the origin is counted from the bottom-left of the 4 × 2
    // picture, so it covers the bottom row's first two pixels. The target, 1 × 0.5 points, is 2 ×
    // 1 pixels.
    picture->drawInRectFromRectOperationFraction(CGRectMake(0, 0, 1, 0.5), CGRectMake(0, 0, 2, 1),
                                                 compositingCopy, 1);
    target->unlockFocus();
    const auto pixels = pixelsOf(*target);
    ASSERT_EQ(pixels.size(), 8u);
    for (std::size_t x = 0; x < 2; ++x) {
        for (std::size_t c = 0; c < 3; ++c) {
            // The bottom row starts at pixel 4 of the 4-wide RGB picture, so target pixel x should
            // hold rgb[(4 + x) × 3 + c]. The target's pixels are 4 bytes each.
            EXPECT_EQ(pixels[x * 4 + c], rgb[(4 + x) * 3 + c]) << "pixel " << x << ", channel " << c;
        }
    }
}

TEST_F(NSImageTest, OperationAndFractionDecideHowPixelsMeet) {
    // A half-transparent white pixel over opaque black, and a clear canvas, under each operation.
    CGImageRef white = zkv::cg::createImage({255, 255, 255, 128}, 1, 1, kCGImageAlphaLast);
    const auto top = NSImage::initWithCGImageSize(white, CGSizeMake(1, 1));
    CGImageRelease(white);
    CGImageRef black = zkv::cg::createImage({0, 0, 0}, 1, 1, kCGImageAlphaNone);
    const auto under = NSImage::initWithCGImageSize(black, CGSizeMake(0.5, 0.5));
    CGImageRelease(black);
    struct Case {
        const char* name;
        bool onBlack;
        NSCompositingOperation operation;
        CGFloat fraction;
        std::vector<std::uint8_t> expected; // premultiplied
    };
    // The expected bytes are worked out as follows. Copy stores white premultiplied by 128/255,
    // giving 128 with alpha 128. Source over adds black at alpha 255 × 127/255, making the alpha
    // 255. A fraction of 0.5 halves the source alpha to 64 over the black. Atop scales by the
    // canvas alpha, so on a clear canvas it leaves all zeros. Fraction 0 leaves the black
    // untouched.
    const std::vector<Case> cases = {
        {"copy replaces", true, compositingCopy, 1, {128, 128, 128, 128}},
        {"source over blends", true, compositingSourceOver, 1, {128, 128, 128, 255}},
        {"source atop keeps the canvas alpha", true, compositingSourceAtop, 1, {128, 128, 128, 255}},
        {"source atop draws nothing on clear", false, compositingSourceAtop, 1, {0, 0, 0, 0}},
        {"fraction fades", true, compositingSourceOver, 0.5, {64, 64, 64, 255}},
        {"fraction 0 draws nothing", true, compositingCopy, 0, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh canvas: either the black picture again, or an empty image
        // of the same size.
        auto canvas = c.onBlack ? NSImage::initWithCGImageSize(under->cgImage(), under->size())
                                : NSImage::initWithSize(CGSizeMake(0.5, 0.5));
        canvas->lockFocus(); // keeps what the image holds
        // CGRectZero as the source rect takes the whole top picture.
        top->drawInRectFromRectOperationFraction(CGRectMake(0, 0, 0.5, 0.5), CGRectZero, c.operation,
                                                 c.fraction);
        canvas->unlockFocus();
        EXPECT_EQ(pixelsOf(*canvas), c.expected) << c.name;
    }
}

TEST_F(NSImageTest, NothingIsDrawnWithoutAFocusOrIntoAnImpossibleCanvas) {
    CGImageRef cg = zkv::samples::rgbImage({1, 2, 3}, 1, 1);
    const auto picture = NSImage::initWithCGImageSize(cg, CGSizeMake(1, 1));
    CGImageRelease(cg);
    // No focus is locked, so there is no current context; this draw must do nothing and leave no
    // context behind for TearDown.
    picture->drawInRectFromRectOperationFraction(CGRectMake(0, 0, 1, 1), CGRectZero, compositingCopy, 1);
    for (const CGSize size :
         {CGSizeMake(0, 10), CGSizeMake(100000, 1), CGSizeMake(NAN, 1), CGSizeMake(-4, 4)}) {
        auto empty = NSImage::initWithSize(size);
        empty->lockFocus();
        picture->drawInRectFromRectOperationFraction(CGRectMake(0, 0, 1, 1), CGRectZero, compositingCopy, 1);
        empty->unlockFocus();
        EXPECT_EQ(empty->cgImage(), nullptr);
        EXPECT_EQ(empty->TIFFRepresentation(), nullptr);
    }
    auto unbalanced = NSImage::initWithSize(CGSizeMake(1, 1));
    unbalanced->unlockFocus(); // without a lock: nothing happens
    unbalanced->lockFocus();
    unbalanced->lockFocus(); // twice: one focus
    unbalanced->unlockFocus();
    // Once a lock and an unlock have been balanced, a 1 × 1 point image has a picture even though
    // nothing was drawn into it.
    EXPECT_NE(unbalanced->cgImage(), nullptr);
}

TEST_F(NSImageTest, TIFFRepresentationGoesBackIntoABitmapUnchanged) {
    struct Case {
        const char* name;
        CGImageAlphaInfo alpha;
        std::size_t channels;
    };
    for (const Case& c : {Case{"RGB", kCGImageAlphaNone, 3}, Case{"straight", kCGImageAlphaLast, 4},
                          Case{"premultiplied", kCGImageAlphaPremultipliedLast, 4},
                          Case{"skipped alpha", kCGImageAlphaNoneSkipLast, 4}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> pixels = zkv::samples::noisy(5, 3, c.channels);
        // Premultiplied data must have no colour byte above its alpha, so each colour byte is
        // clamped to its pixel's alpha before the image is made.
        if (c.alpha == kCGImageAlphaPremultipliedLast) {
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                for (int k = 0; k < 3; ++k) {
                    pixels[i + k] = std::min(pixels[i + k], pixels[i + 3]);
                }
            }
        }
        CGImageRef cg = zkv::cg::createImage(pixels, 5, 3, c.alpha);
        const auto image = NSImage::initWithCGImageSize(cg, CGSizeMake(5, 3));
        CGImageRelease(cg);
        // The representation itself, and its bytes read back as any other data.
        const auto tiff = image->TIFFRepresentation();
        ASSERT_NE(tiff, nullptr);
        const auto copied =
            NSData::dataWithBytes(std::vector<std::uint8_t>(tiff->bytes(), tiff->bytes() + tiff->length()));
        for (const auto& data : {tiff, copied}) {
            const auto rep = NSBitmapImageRep::initWithData(data);
            ASSERT_NE(rep, nullptr);
            // Each of the four alpha layouts must come back as it was, along with the same
            // premultiplied pixels.
            EXPECT_EQ(CGImageGetAlphaInfo(rep->cgImage()), c.alpha);
            EXPECT_EQ(zkv::cg::copyRGBA(rep->cgImage(), zkv::cg::AlphaForm::Premultiplied), pixelsOf(*image));
        }
    }
    // An image that was given a size but never drawn into has no picture, so it has no
    // representation either.
    EXPECT_EQ(NSImage::initWithSize(CGSizeMake(3, 3))->TIFFRepresentation(), nullptr);
}

TEST_F(NSImageTest, TIFFRepresentationKeepsThePictureOfItsMoment) {
    CGImageRef cg = zkv::samples::rgbImage(zkv::samples::noisy(4, 4, 3), 4, 4);
    const auto image = NSImage::initWithCGImageSize(cg, CGSizeMake(2, 2));
    CGImageRelease(cg);
    const auto tiff = image->TIFFRepresentation();
    const std::vector<std::uint8_t> before = pixelsOf(*image);
    // Drawing into the image afterwards gives it a new picture; the representation keeps the old one.
    image->lockFocus();
    CGContextRef canvas = zkv::cg::currentContext();
    // The copy blend stretches one black pixel over 2 × 2 points, which is all 4 × 4 pixels, so
    // the picture is certain to differ from before.
    CGContextSetBlendMode(canvas, kCGBlendModeCopy);
    CGImageRef black = zkv::cg::createImage(std::vector<std::uint8_t>(3, 0), 1, 1, kCGImageAlphaNone);
    CGContextDrawImage(canvas, CGRectMake(0, 0, 2, 2), black);
    CGImageRelease(black);
    image->unlockFocus();
    ASSERT_NE(pixelsOf(*image), before);
    const auto rep = NSBitmapImageRep::initWithData(tiff);
    ASSERT_NE(rep, nullptr);
    // The representation must still decode to the pixels from before the drawing, both as the same
    // data object and as a byte copy.
    EXPECT_EQ(zkv::cg::copyRGBA(rep->cgImage(), zkv::cg::AlphaForm::Premultiplied), before);
    const auto fromBytes = NSBitmapImageRep::initWithData(
        NSData::dataWithBytes(std::vector<std::uint8_t>(tiff->bytes(), tiff->bytes() + tiff->length())));
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(zkv::cg::copyRGBA(fromBytes->cgImage(), zkv::cg::AlphaForm::Premultiplied), before);
}

TEST_F(NSImageTest, LoadsJPEGAndPNGFilesByPathAndURL) {
    const zkv::test::TemporaryFolder folder("imageio");
    CGImageRef cg = zkv::samples::rgbImage(zkv::samples::noisy(9, 7, 3), 9, 7);
    const auto rep = NSBitmapImageRep::initWithCGImage(cg);
    CGImageRelease(cg);
    const std::string png = (folder / "a.png").string();
    // The extension does not matter: the bytes decide, as for the temporary thumbnails.
    const std::string jpeg = (folder / "thumb.png").string();
    // PNG bytes go to a.png and JPEG bytes to thumb.png, both written atomically.
    ASSERT_TRUE(rep->representationUsingTypeProperties(NSBitmapImageFileTypePNG, {})
                    ->writeToURLOptionsError(*NSURL::fileURLWithPath(png), NSDataWritingAtomic));
    ASSERT_TRUE(rep->representationUsingTypeProperties(NSBitmapImageFileTypeJPEG, {})
                    ->writeToURLOptionsError(*NSURL::fileURLWithPath(jpeg), NSDataWritingAtomic));
    for (const std::string& path : {png, jpeg}) {
        // Each file is loaded both by path and by file URL, and must report 9 × 7 points either
        // way.
        for (const auto& image : {NSImage::initWithContentsOfFile(path),
                                  NSImage::initWithContentsOfURL(NSURL::fileURLWithPath(path))}) {
            ASSERT_NE(image, nullptr) << path;
            EXPECT_EQ(image->size().width, 9);
            EXPECT_EQ(image->size().height, 7);
        }
    }
    const auto fromPNG = NSImage::initWithContentsOfFile(png);
    // PNG is lossless, so its pixels equal the rep's. The JPEG is only checked for size.
    EXPECT_EQ(pixelsOf(*fromPNG), zkv::cg::copyRGBA(rep->cgImage(), zkv::cg::AlphaForm::Premultiplied));
    // Plain text, a missing file, a folder, a URL that is not a file URL and a null URL must each
    // give nil.
    std::ofstream((folder / "garbage.jpeg").string()) << "not an image at all";
    EXPECT_EQ(NSImage::initWithContentsOfFile((folder / "garbage.jpeg").string()), nullptr);
    EXPECT_EQ(NSImage::initWithContentsOfFile((folder / "missing.png").string()), nullptr);
    EXPECT_EQ(NSImage::initWithContentsOfFile(folder.path().string()), nullptr); // a folder
    EXPECT_EQ(NSImage::initWithContentsOfURL(NSURL::URLWithString("https://example.com/a.png")), nullptr);
    EXPECT_EQ(NSImage::initWithContentsOfURL(nullptr), nullptr);
}

} // namespace
