// JPEG in and out: the round trip keeps the size and the look, the file is baseline 4:2:0 at quality 90,
// and damaged or hostile files give no picture.
#include "SampleImages.h"
#include "platform/cg/RefCounted.h"
#include "platform/imageio/JPEGCodec.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace zkv::imageio;

std::vector<std::uint8_t> encodedSample(std::size_t width, std::size_t height) {
    CGImageRef image = zkv::samples::rgbImage(zkv::samples::photoLike(width, height), width, height);
    auto jpeg = encodeJPEG(image);
    CGImageRelease(image);
    return jpeg.value_or(std::vector<std::uint8_t>{});
}

// The offset of the first marker of this kind (0xFF, kind), walking the segments from the start.
std::optional<std::size_t> findSegment(const std::vector<std::uint8_t>& jpeg, std::uint8_t kind) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        if (jpeg[at + 1] == kind) {
            return at;
        }
        at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
    }
    return std::nullopt;
}

TEST(JPEGCodec, RoundTripKeepsTheSizeAndTheLook) {
    const std::vector<std::pair<std::size_t, std::size_t>> sizes = {{64, 48}, {33, 17}, {1, 1}, {7, 300}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        CGImageRef source = zkv::samples::rgbImage(zkv::samples::photoLike(width, height), width, height);
        const auto jpeg = encodeJPEG(source);
        ASSERT_TRUE(jpeg.has_value());
        EXPECT_TRUE(looksLikeJPEG(jpeg->data(), jpeg->size()));
        CGImageRef decoded = decodeJPEG(jpeg->data(), jpeg->size());
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(CGImageGetWidth(decoded), width);
        EXPECT_EQ(CGImageGetHeight(decoded), height);
        EXPECT_EQ(CGImageGetAlphaInfo(decoded), kCGImageAlphaNone);
        const double quality = zkv::samples::psnr(zkv::cg::copyRGBA(source, zkv::cg::AlphaForm::Straight),
                                                  zkv::cg::copyRGBA(decoded, zkv::cg::AlphaForm::Straight));
        EXPECT_GT(quality, 30.0);
        CGImageRelease(decoded);
        CGImageRelease(source);
    }
}

TEST(JPEGCodec, DefaultsAreBaselineFourTwoZeroAtQualityNinety) {
    const auto jpeg = encodedSample(32, 32);
    // Baseline: a SOF0 frame, no progressive SOF2.
    const auto frame = findSegment(jpeg, 0xC0);
    ASSERT_TRUE(frame.has_value());
    EXPECT_FALSE(findSegment(jpeg, 0xC2).has_value());
    // SOF0: length(2) precision(1) height(2) width(2) count(1), then id, sampling, table per component.
    const std::size_t components = *frame + 9;
    ASSERT_EQ(jpeg[components], 3);
    EXPECT_EQ(jpeg[components + 2], 0x22); // luma 2 × 2
    EXPECT_EQ(jpeg[components + 5], 0x11); // chroma 1 × 1
    EXPECT_EQ(jpeg[components + 8], 0x11);
    // Quality 90 scales the standard luminance table (first entry 16) by 0.2: 3.
    const auto tables = findSegment(jpeg, 0xDB);
    ASSERT_TRUE(tables.has_value());
    EXPECT_EQ(jpeg[*tables + 5], 3);
}

TEST(JPEGCodec, QualitySettingChangesTheFile) {
    CGImageRef image = zkv::samples::rgbImage(zkv::samples::noisy(64, 64, 3), 64, 64);
    const auto low = encodeJPEG(image, 10);
    const auto high = encodeJPEG(image, 100);
    ASSERT_TRUE(low && high);
    EXPECT_LT(low->size(), high->size());
    CGImageRelease(image);
}

TEST(JPEGCodec, TranslucentPixelsAreWrittenWithTheirStraightColours) {
    // Premultiplied (100, 50, 0) at alpha 128 is straight (199, 100, 0).
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 16 * 16; ++i) {
        rgba.insert(rgba.end(), {100, 50, 0, 128});
    }
    CGImageRef image = zkv::cg::createImage(std::move(rgba), 16, 16, kCGImageAlphaPremultipliedLast);
    const auto jpeg = encodeJPEG(image);
    ASSERT_TRUE(jpeg.has_value());
    CGImageRef decoded = decodeJPEG(jpeg->data(), jpeg->size());
    const auto pixels = zkv::cg::copyRGBA(decoded, zkv::cg::AlphaForm::Straight);
    EXPECT_NEAR(pixels[0], 199, 3);
    EXPECT_NEAR(pixels[1], 100, 3);
    EXPECT_EQ(pixels[3], 255);
    CGImageRelease(decoded);
    CGImageRelease(image);
}

// One picture in a pixel layout, and the packed RGB colours its JPEG must be made of.
struct LayoutCase {
    const char* name;
    CGImageRef image;
    std::vector<std::uint8_t> expected;
};

std::vector<LayoutCase> layoutCases(std::size_t width, std::size_t height) {
    const std::vector<std::uint8_t> noise = zkv::samples::noisy(width, height, 4);
    std::vector<std::uint8_t> rgb, padded, straight, opaque, translucent, translucentRGB, wide;
    for (std::size_t i = 0; i < width * height; ++i) {
        const std::uint8_t* p = &noise[i * 4];
        rgb.insert(rgb.end(), {p[0], p[1], p[2]});
        padded.insert(padded.end(), {p[0], p[1], p[2], p[3]}); // the fourth byte is padding, not alpha
        straight.insert(straight.end(), {p[0], p[1], p[2], 255});
        opaque.insert(opaque.end(), {p[0], p[1], p[2], 255});
        // Every fifth row translucent: its straight colour is the one nearest the premultiplied form.
        const auto alpha = static_cast<std::uint8_t>((i / width) % 5 == 2 ? p[3] | 1 : 255);
        for (int c = 0; c < 3; ++c) {
            const std::uint8_t stored = zkv::cg::premultiply(p[c], alpha);
            translucent.push_back(stored);
            translucentRGB.push_back(zkv::cg::unpremultiply(stored, alpha));
        }
        translucent.push_back(alpha);
    }
    // The same colours as the left half of an image twice as wide: rows longer than the picture.
    for (std::size_t y = 0; y < height; ++y) {
        wide.insert(wide.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y * width * 3),
                    rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * width * 3));
        wide.insert(wide.end(), width * 3, 0x80);
    }
    CGImageRef wideImage = zkv::samples::rgbImage(std::move(wide), width * 2, height);
    CGImageRef leftHalf = CGImageCreateWithImageInRect(
        wideImage, CGRectMake(0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height)));
    CGImageRelease(wideImage);
    return {
        {"RGB", zkv::samples::rgbImage(rgb, width, height), rgb},
        {"RGBX", zkv::cg::createImage(std::move(padded), width, height, kCGImageAlphaNoneSkipLast), rgb},
        {"straight RGBA", zkv::cg::createImage(std::move(straight), width, height, kCGImageAlphaLast), rgb},
        {"opaque premultiplied",
         zkv::cg::createImage(std::move(opaque), width, height, kCGImageAlphaPremultipliedLast), rgb},
        {"partly translucent premultiplied",
         zkv::cg::createImage(std::move(translucent), width, height, kCGImageAlphaPremultipliedLast),
         translucentRGB},
        {"part of a wider image", leftHalf, rgb},
    };
}

TEST(JPEGCodec, EveryPixelLayoutIsWrittenAsItsStraightColours) {
    const std::size_t width = 37, height = 23;
    for (const LayoutCase& c : layoutCases(width, height)) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.image, nullptr);
        CGImageRef reference = zkv::samples::rgbImage(c.expected, width, height);
        const auto jpeg = encodeJPEG(c.image);
        ASSERT_TRUE(jpeg.has_value());
        // Compared whole: printing two JPEG files on failure would say nothing.
        EXPECT_TRUE(*jpeg == encodeJPEG(reference).value());
        CGImageRelease(reference);
        CGImageRelease(c.image);
    }
}

TEST(JPEGCodec, APictureWiderThanAJPEGCanBeGivesNoFile) {
    // 65501 pixels fit a canvas but not a JPEG (at most 65500): libjpeg's error comes back as no file.
    for (const auto& [width, height] : {std::pair<std::size_t, std::size_t>{65501, 1}, {1, 65501}}) {
        CGImageRef image =
            zkv::samples::rgbImage(std::vector<std::uint8_t>(width * height * 3, 7), width, height);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(encodeJPEG(image), std::nullopt) << width << " x " << height;
        CGImageRelease(image);
    }
}

TEST(JPEGCodec, DamagedFilesGiveNoPicture) {
    const std::size_t live = zkv::cg::liveObjectCount();
    const auto jpeg = encodedSample(64, 48);
    ASSERT_GT(jpeg.size(), 200u);
    std::vector<std::vector<std::uint8_t>> cases;
    // Cut short: in the header, in the scan, just before the end marker.
    for (const std::size_t length : {std::size_t{3}, std::size_t{20}, jpeg.size() / 2, jpeg.size() - 2}) {
        cases.emplace_back(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(length));
    }
    cases.push_back({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0xFF, 0xFF}); // a segment longer than the file
    cases.push_back(std::vector<std::uint8_t>(1000, 0xFF));
    std::vector<std::uint8_t> noSof = jpeg;
    noSof[*findSegment(jpeg, 0xC0) + 1] = 0xCF; // an unknown frame kind
    cases.push_back(noSof);
    cases.push_back({});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(decodeJPEG(cases[i].data(), cases[i].size()), nullptr) << "case " << i;
    }
    EXPECT_EQ(decodeJPEG(nullptr, 10), nullptr);
    EXPECT_EQ(encodeJPEG(nullptr), std::nullopt);
    EXPECT_EQ(zkv::cg::liveObjectCount(), live);
}

TEST(JPEGCodec, HugeDimensionsAreRefusedBeforeDecoding) {
    const auto jpeg = encodedSample(16, 16);
    const std::size_t frame = *findSegment(jpeg, 0xC0);
    struct Case {
        std::uint16_t width, height;
    };
    // 65000 × 65000 and 30000 × 10000 pass the side bound but not the pixel bound; 0 high is invalid.
    for (const Case c : {Case{65000, 65000}, Case{30000, 10000}, Case{16, 0}}) {
        std::vector<std::uint8_t> hostile = jpeg;
        hostile[frame + 5] = static_cast<std::uint8_t>(c.height >> 8);
        hostile[frame + 6] = static_cast<std::uint8_t>(c.height);
        hostile[frame + 7] = static_cast<std::uint8_t>(c.width >> 8);
        hostile[frame + 8] = static_cast<std::uint8_t>(c.width);
        EXPECT_EQ(decodeJPEG(hostile.data(), hostile.size()), nullptr) << c.width << " x " << c.height;
    }
}

} // namespace
