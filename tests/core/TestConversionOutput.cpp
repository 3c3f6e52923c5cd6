// The conversion's output, pixel for pixel: a photo decoded, composed, turned upright, redrawn at half
// size and encoded gives files whose decoded pixels match checksums recorded from the plain path these
// steps had before they were made fast (zero-filled canvases, per-pixel turns and copies, one-pass JPEG).
// The faster paths (pooled canvases, parallel turns, strip-encoded JPEG) must keep them; the JPEG bytes
// may change, their decoded pixels may not.
#include "Core/Conversion/HalfSizeRedraw.h"
#include "Core/Conversion/ImageWriter.h"
#include "decoding/convertToNSImage.h"
#include "platform/cg/ImagePixels.h"
#include "platform/imageio/JPEGCodec.h"
#include "platform/imageio/PNGCodec.h"
#include "tests/fixtures/HeicFixture.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zkv::fixtures;

namespace {

using Bytes = std::vector<std::uint8_t>;

// FNV-1a over the straight RGBA rows, top first, after the picture's width and height.
std::uint64_t checksumOf(CGImageRef image) {
    if (image == nullptr) {
        return 0;
    }
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (const std::size_t side : {CGImageGetWidth(image), CGImageGetHeight(image)}) {
        for (int shift = 0; shift < 32; shift += 8) {
            add(static_cast<std::uint8_t>(side >> shift));
        }
    }
    for (const std::uint8_t byte : zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Straight)) {
        add(byte);
    }
    return hash;
}

// The pixels a file decodes to.
std::uint64_t checksumOfFile(const std::shared_ptr<NSData>& file, NSBitmapImageFileType type) {
    if (file == nullptr) {
        return 0;
    }
    CGImageRef image = type == NSBitmapImageFileTypeJPEG
                           ? zkv::imageio::decodeJPEG(file->bytes(), file->length())
                           : zkv::imageio::decodePNG(file->bytes(), file->length());
    const std::uint64_t checksum = checksumOf(image);
    CGImageRelease(image);
    return checksum;
}

struct Checksums {
    std::uint64_t picture = 0; // fromHEVCDecodedData
    std::uint64_t jpeg = 0;    // the written JPEG, decoded
};

// withPNG: the written PNG must decode to the picture itself.
Checksums convert(const std::string& path, bool withPNG) {
    Checksums result;
    const auto picture = convertToNSImage::fromHEVCDecodedData(HEVCDecodedData::initWithPath(path));
    if (picture == nullptr) {
        return result;
    }
    result.picture = checksumOf(picture->cgImage());
    const auto output = zkv::redrawnAtHalfSize(*picture);
    result.jpeg =
        checksumOfFile(zkv::encodedImage(*output, NSBitmapImageFileTypeJPEG), NSBitmapImageFileTypeJPEG);
    if (withPNG) {
        EXPECT_EQ(
            checksumOfFile(zkv::encodedImage(*output, NSBitmapImageFileTypePNG), NSBitmapImageFileTypePNG),
            result.picture);
    }
    return result;
}

// Every pixel of every tile different, so that a pixel out of place anywhere changes the checksum.
Bytes patternTile(std::size_t tile, std::uint32_t width, std::uint32_t height) {
    Bytes rgb;
    rgb.reserve(std::size_t{width} * height * 3);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            rgb.push_back(static_cast<std::uint8_t>(x * 2 + tile * 37));
            rgb.push_back(static_cast<std::uint8_t>(y * 3 + tile * 11));
            rgb.push_back(static_cast<std::uint8_t>((x ^ y) + tile * 53));
        }
    }
    return rgb;
}

struct OrientationCase {
    std::uint16_t orientation;
    Checksums expected;
};

TEST(ConversionOutput, FixturePhotosOfEveryOrientationGiveTheRecordedPixels) {
    // 4 × 3 tiles of 128 × 128 cut to odd sides, so that the picture's edges fall inside tiles, blocks
    // and JPEG strips.
    HeicSpec grid;
    grid.rows = 3;
    grid.columns = 4;
    grid.tileWidth = 128;
    grid.tileHeight = 128;
    grid.outputWidth = 501;
    grid.outputHeight = 379;
    grid.tilePixels = patternTile;
    const OrientationCase cases[] = {
        {1, {2881711849980246455u, 5998499568388142618u}},
        {2, {14189059400172052287u, 8639095973054171595u}},
        {3, {4428087192184829515u, 17164777797580301437u}},
        {4, {18317600387674651427u, 9717059027994454310u}},
        {5, {2593723914596389555u, 9794997832472826287u}},
        {6, {7680618590644811451u, 17493510945571392153u}},
        {7, {2220001358183225095u, 13550844303924454454u}},
        {8, {8700591317125064111u, 9373169278627834939u}},
    };
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        HeicSpec spec = grid;
        spec.exif = exifItemPayload(exifBlock(c.orientation, true));
        const Checksums actual = convert(writeHeicFile(spec, "pattern.heic"), true);
        EXPECT_EQ(actual.picture, c.expected.picture);
        EXPECT_EQ(actual.jpeg, c.expected.jpeg);
    }
}

TEST(ConversionOutput, ThePhonePhotoGivesTheRecordedPixels) {
    const std::string path = std::string(ZKV_TESTDATA_DIR) + "/real/phone-landscape.HEIC";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no " << path;
    }
    const Checksums actual = convert(path, false);
    EXPECT_EQ(actual.picture, 5798734484287199004u);
    EXPECT_EQ(actual.jpeg, 17435397310504512065u);
}

} // namespace
