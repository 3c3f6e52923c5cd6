// NSBitmapImageRep: which bytes it reads, what it writes, and the image writer's chain from an NSImage to
// a file (TIFFRepresentation, bitmap, encoding, atomic write).
#include "SampleImages.h"
#include "platform/cg/RefCounted.h"
#include "platform/foundation/NSNumber.h"
#include "platform/imageio/NSBitmapImageRep.h"
#include "platform/imageio/NSImage.h"
#include "platform/imageio/PNGCodec.h"
#include "tests/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Builds a 12 × 8 noise bitmap, with no alpha for three channels and straight alpha last for any
// other count. The CGImage is released once the rep is made, so the rep has to keep its own hold
// on the picture for later calls.
std::shared_ptr<NSBitmapImageRep> sampleRep(std::size_t channels) {
    CGImageRef cg = zkv::cg::createImage(zkv::samples::noisy(12, 8, channels), 12, 8,
                                         channels == 3 ? kCGImageAlphaNone : kCGImageAlphaLast);
    auto rep = NSBitmapImageRep::initWithCGImage(cg);
    CGImageRelease(cg);
    return rep;
}

// Moves the vector into the NSData so the bytes are not copied on the way.
std::shared_ptr<NSData> bytes(std::vector<std::uint8_t> content) {
    return NSData::dataWithBytes(std::move(content));
}

TEST(NSBitmapImageRep, ReadsJPEGPNGAndTIFFRepresentationsOnly) {
    // Takes the live Core Graphics object count before the inner block. Every rep and data dies at
    // the block's end, so a leak on either the success paths or the nil paths shows up as a
    // changed count.
    const std::size_t live = zkv::cg::liveObjectCount();
    {
        const auto rep = sampleRep(4);
        const auto png = rep->representationUsingTypeProperties(NSBitmapImageFileTypePNG, {});
        const auto jpeg = rep->representationUsingTypeProperties(NSBitmapImageFileTypeJPEG, {});
        ASSERT_NE(png, nullptr);
        ASSERT_NE(jpeg, nullptr);
        const auto fromPNG = NSBitmapImageRep::initWithData(png);
        ASSERT_NE(fromPNG, nullptr);
        // The four-channel sample keeps its straight alpha through PNG. The JPEG decodes with no
        // alpha, because JPEG carries none.
        EXPECT_EQ(CGImageGetAlphaInfo(fromPNG->cgImage()), kCGImageAlphaLast);
        EXPECT_EQ(fromPNG->pixelsWide(), 12u);
        EXPECT_EQ(fromPNG->pixelsHigh(), 8u);
        const auto fromJPEG = NSBitmapImageRep::initWithData(jpeg);
        ASSERT_NE(fromJPEG, nullptr);
        EXPECT_EQ(CGImageGetAlphaInfo(fromJPEG->cgImage()), kCGImageAlphaNone);
        // Null data, empty data, a GIF header and a made-up header all give nil: only JPEG, PNG
        // and TIFF representations are read.
        for (const auto& data : {std::shared_ptr<NSData>{}, bytes({}), bytes({'G', 'I', 'F', '8', '9', 'a'}),
                                 bytes({'Z', 'K', 'V', 'B', 'M', 'P', '0', '1', 1, 0, 0, 0})}) {
            EXPECT_EQ(NSBitmapImageRep::initWithData(data), nullptr);
        }
        EXPECT_EQ(NSBitmapImageRep::initWithCGImage(nullptr), nullptr);
    }
    EXPECT_EQ(zkv::cg::liveObjectCount(), live);
}

TEST(NSBitmapImageRep, HostileTIFFRepresentationsGiveNil) {
    // A valid 3 × 2 RGB TIFFRepresentation is the base. Each case copies it and overwrites one
    // byte, at the offset and with the value the case names, and the bitmap must then be nil.
    CGImageRef cg = zkv::samples::rgbImage(zkv::samples::noisy(3, 2, 3), 3, 2);
    const auto image = NSImage::initWithCGImageSize(cg, CGSizeMake(3, 2));
    CGImageRelease(cg);
    const auto good = image->TIFFRepresentation();
    const std::vector<std::uint8_t> base(good->bytes(), good->bytes() + good->length());
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
    };
    for (const Case& c :
         {Case{"wider than the rows", 8, 4}, Case{"no width", 8, 0}, Case{"huge height", 15, 0x7F},
          Case{"unknown layout", 16, 2}, Case{"byte order flags", 17, 0x20}}) {
        std::vector<std::uint8_t> hostile = base;
        hostile[c.offset] = c.value;
        EXPECT_EQ(NSBitmapImageRep::initWithData(bytes(hostile)), nullptr) << c.name;
    }
    // Dropping the last byte, or keeping only the first 12 bytes, must also give nil.
    EXPECT_EQ(NSBitmapImageRep::initWithData(bytes({base.begin(), base.end() - 1})), nullptr)
        << "a byte short";
    EXPECT_EQ(NSBitmapImageRep::initWithData(bytes({base.begin(), base.begin() + 12})), nullptr) << "no size";
}

TEST(NSBitmapImageRep, WritesOnlyJPEGAndPNG) {
    const auto rep = sampleRep(3);
    // Even TIFF, which can be read, gives nil as an output type, so only JPEG and PNG are ever
    // written.
    for (const NSBitmapImageFileType type : {NSBitmapImageFileTypeTIFF, NSBitmapImageFileTypeBMP,
                                             NSBitmapImageFileTypeGIF, NSBitmapImageFileTypeJPEG2000}) {
        EXPECT_EQ(rep->representationUsingTypeProperties(type, {}), nullptr) << "type " << type;
    }
}

TEST(NSBitmapImageRep, CompressionFactorSetsTheJPEGQuality) {
    const auto rep = sampleRep(3);
    const auto byDefault = rep->representationUsingTypeProperties(NSBitmapImageFileTypeJPEG, {});
    const auto at90 = rep->representationUsingTypeProperties(
        NSBitmapImageFileTypeJPEG, {{NSImageCompressionFactor, NSNumber::numberWithDouble(0.9)}});
    const auto at10 = rep->representationUsingTypeProperties(
        NSBitmapImageFileTypeJPEG, {{NSImageCompressionFactor, NSNumber::numberWithDouble(0.1)}});
    const auto notANumber = rep->representationUsingTypeProperties(
        NSBitmapImageFileTypeJPEG, {{NSImageCompressionFactor, NSData::dataWithBytes({'x'})}});
    // With no properties the JPEG equals the one made at factor 0.9 byte for byte. A factor that
    // is not a number is ignored and falls back to that same default. A factor of 0.1 must make a
    // smaller file.
    EXPECT_TRUE(byDefault->isEqualToData(*at90));
    EXPECT_TRUE(byDefault->isEqualToData(*notANumber));
    EXPECT_LT(at10->length(), byDefault->length());
}

// The writer's steps: TIFFRepresentation, a bitmap from it, the encoding, the atomic write.
bool saveImage(const NSImage& image, const NSURL& url, NSBitmapImageFileType type) {
    const auto tiff = image.TIFFRepresentation();
    const auto rep = NSBitmapImageRep::initWithData(tiff);
    const auto encoded = rep ? rep->representationUsingTypeProperties(type, {}) : nullptr;
    // Gives true whenever there is nothing to encode: no TIFF, no bitmap, or an output type that
    // gives nil. So an image without pixels is not an error, and only a failed write returns
    // false.
    return encoded == nullptr || encoded->writeToURLOptionsError(url, NSDataWritingAtomic);
}

TEST(NSBitmapImageRep, TheWritersChainPutsTheFullPictureInAFile) {
    const zkv::test::TemporaryFolder folder("imageio");
    std::vector<std::uint8_t> rgba = zkv::samples::noisy(10, 6, 4);
    rgba[3] = 0; // one clear pixel: the PNG keeps alpha
    CGImageRef cg = zkv::cg::createImage(rgba, 10, 6, kCGImageAlphaLast);
    const auto image = NSImage::initWithCGImageSize(cg, CGSizeMake(10, 6));
    CGImageRelease(cg);
    // The name ends in .HEIC.png; only the type argument chooses the encoding.
    const auto url = NSURL::fileURLWithPath((folder / "IMG_0001.HEIC.png").string());
    ASSERT_TRUE(saveImage(*image, *url, NSBitmapImageFileTypePNG));
    ASSERT_TRUE(saveImage(*image, *url, NSBitmapImageFileTypePNG)); // replaces the file
    const auto written = NSData::initWithContentsOfFile(url->path());
    ASSERT_NE(written, nullptr);
    CGImageRef decoded = zkv::imageio::decodePNG(written->bytes(), written->length());
    ASSERT_NE(decoded, nullptr);
    // Comparing straight RGBA shows the chain through the TIFF and the bitmap loses nothing, not
    // even the colour bytes of the clear pixel.
    EXPECT_EQ(zkv::cg::copyRGBA(decoded, zkv::cg::AlphaForm::Straight), rgba);
    CGImageRelease(decoded);
    // A folder that does not exist: the write fails.
    EXPECT_FALSE(saveImage(*image, *NSURL::fileURLWithPath((folder / "no/such/x.png").string()),
                           NSBitmapImageFileTypePNG));
    // An image without pixels: nothing to write, and that is not a failure.
    const auto nothing = NSURL::fileURLWithPath((folder / "empty.jpeg").string());
    EXPECT_TRUE(saveImage(*NSImage::initWithSize(CGSizeMake(4, 4)), *nothing, NSBitmapImageFileTypeJPEG));
    // Nothing to encode means no file is created at all.
    EXPECT_FALSE(std::filesystem::exists(nothing->path()));
}

} // namespace
