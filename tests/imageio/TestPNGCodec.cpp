// PNG in and out: exact round trips, RGB unless some pixel is translucent, real files from elsewhere,
// and damaged or hostile files give no picture.
#include "SampleImages.h"
#include "platform/cg/RefCounted.h"
#include "platform/foundation/NSData.h"
#include "platform/imageio/PNGCodec.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace zkv::imageio;

// PNG's chunk checksum (CRC-32 of ISO 3309), to make hostile files that pass the CRC check.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// IHDR sits at offset 8: length, "IHDR", width, height, depth, colour type, ..., CRC at 29.
constexpr std::size_t ihdrColourType = 25;

void setSize(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height) {
    putU32(png, 16, width);
    putU32(png, 20, height);
    putU32(png, 29, crc32(&png[12], 17));
}

std::vector<std::uint8_t> encoded(CGImageRef image) {
    auto png = encodePNG(image);
    CGImageRelease(image);
    return png.value_or(std::vector<std::uint8_t>{});
}

// A PNG file put together by hand: any colour type and depth, optionally interlaced, the image data in
// stored (uncompressed) deflate blocks, so the test needs no encoder of its own.
class HandMadePNG {
public:
    HandMadePNG(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colourType,
                std::uint8_t interlace = 0) {
        bytes_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> header(13);
        putU32(header, 0, width);
        putU32(header, 4, height);
        header[8] = depth;
        header[9] = colourType;
        header[12] = interlace;
        chunk("IHDR", header);
    }

    HandMadePNG& chunk(const char* type, const std::vector<std::uint8_t>& data) {
        const std::size_t start = bytes_.size();
        bytes_.resize(start + 8);
        putU32(bytes_, start, static_cast<std::uint32_t>(data.size()));
        std::memcpy(&bytes_[start + 4], type, 4);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        bytes_.resize(bytes_.size() + 4);
        putU32(bytes_, bytes_.size() - 4, crc32(&bytes_[start + 4], data.size() + 4));
        return *this;
    }

    // Rows (or interlace passes' rows), each starting with its filter byte.
    std::vector<std::uint8_t> finish(const std::vector<std::uint8_t>& scanlines) {
        std::vector<std::uint8_t> zlib = {0x78, 0x01, 0x01};
        const auto length = static_cast<std::uint16_t>(scanlines.size());
        zlib.insert(zlib.end(),
                    {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                     static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
        zlib.insert(zlib.end(), scanlines.begin(), scanlines.end());
        std::uint32_t a = 1, b = 0;
        for (const std::uint8_t byte : scanlines) {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        zlib.resize(zlib.size() + 4);
        putU32(zlib, zlib.size() - 4, b << 16 | a);
        chunk("IDAT", zlib);
        chunk("IEND", {});
        return bytes_;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

TEST(PNGCodec, EveryColourTypeComesOutAs8BitRGBOrRGBA) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        CGImageAlphaInfo alpha;
        std::vector<std::uint8_t> straight; // the 2 × 2 pixels as RGBA
    };
    const std::vector<Case> cases = {
        {"gray",
         HandMadePNG(2, 2, 8, 0).finish({0, 0, 50, 0, 100, 255}),
         kCGImageAlphaNone,
         {0, 0, 0, 255, 50, 50, 50, 255, 100, 100, 100, 255, 255, 255, 255, 255}},
        {"gray with alpha",
         HandMadePNG(2, 2, 8, 4).finish({0, 10, 0, 20, 128, 0, 30, 255, 40, 1}),
         kCGImageAlphaLast,
         {10, 10, 10, 0, 20, 20, 20, 128, 30, 30, 30, 255, 40, 40, 40, 1}},
        {"1-bit gray",
         HandMadePNG(2, 2, 1, 0).finish({0, 0x80, 0, 0x40}),
         kCGImageAlphaNone,
         {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"palette with a transparent entry",
         HandMadePNG(2, 2, 8, 3)
             .chunk("PLTE", {255, 0, 0, 0, 0, 255})
             .chunk("tRNS", {0})
             .finish({0, 0, 1, 0, 1, 0}),
         kCGImageAlphaLast,
         {255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 0}},
        {"16-bit RGB",
         HandMadePNG(2, 2, 16, 2).finish({0, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                          0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
         kCGImageAlphaNone,
         {1, 3, 5, 255, 7, 9, 11, 255, 13, 15, 17, 255, 19, 21, 23, 255}},
        // Adam7 on 2 × 2: pass 1 holds (0, 0), pass 6 holds (1, 0), pass 7 the whole second row.
        {"interlaced",
         HandMadePNG(2, 2, 8, 0, 1).finish({0, 1, 0, 2, 0, 3, 4}),
         kCGImageAlphaNone,
         {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGImageRef image = decodePNG(c.file.data(), c.file.size());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(CGImageGetAlphaInfo(image), c.alpha);
        EXPECT_EQ(zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Straight), c.straight);
        CGImageRelease(image);
    }
    // Without its end chunk a file counts as cut short.
    std::vector<std::uint8_t> noEnd = HandMadePNG(2, 2, 8, 0).finish({0, 0, 50, 0, 100, 255});
    noEnd.resize(noEnd.size() - 12);
    EXPECT_EQ(decodePNG(noEnd.data(), noEnd.size()), nullptr);
}

TEST(PNGCodec, RoundTripsAreExact) {
    struct Case {
        const char* name;
        CGImageAlphaInfo alpha;
        std::size_t channels;
        bool opaque;             // every alpha set to 255
        std::uint8_t colourType; // in the file
        CGImageAlphaInfo decodedAlpha;
    };
    const std::vector<Case> cases = {
        {"RGB", kCGImageAlphaNone, 3, false, 2, kCGImageAlphaNone},
        {"straight RGBA", kCGImageAlphaLast, 4, false, 6, kCGImageAlphaLast},
        {"RGBX, the fourth byte noise", kCGImageAlphaNoneSkipLast, 4, false, 2, kCGImageAlphaNone},
        {"opaque straight RGBA", kCGImageAlphaLast, 4, true, 2, kCGImageAlphaNone},
        {"opaque premultiplied", kCGImageAlphaPremultipliedLast, 4, true, 2, kCGImageAlphaNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pixels = zkv::samples::noisy(37, 21, c.channels);
        for (std::size_t i = 3; c.opaque && i < pixels.size(); i += 4) {
            pixels[i] = 255;
        }
        CGImageRef source = zkv::cg::createImage(pixels, 37, 21, c.alpha);
        const auto png = encodePNG(source);
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ((*png)[ihdrColourType], c.colourType);
        CGImageRef decoded = decodePNG(png->data(), png->size());
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(CGImageGetWidth(decoded), 37u);
        EXPECT_EQ(CGImageGetHeight(decoded), 21u);
        EXPECT_EQ(CGImageGetAlphaInfo(decoded), c.decodedAlpha);
        EXPECT_EQ(zkv::cg::copyRGBA(decoded, zkv::cg::AlphaForm::Straight),
                  zkv::cg::copyRGBA(source, zkv::cg::AlphaForm::Straight));
        CGImageRelease(decoded);
        CGImageRelease(source);
    }
}

TEST(PNGCodec, APartOfAWiderImageIsWrittenAsItsOwnPixels) {
    const auto pixels = zkv::samples::noisy(9, 5, 4);
    for (const CGImageAlphaInfo alpha : {kCGImageAlphaNoneSkipLast, kCGImageAlphaPremultipliedLast}) {
        CGImageRef wide = zkv::cg::createImage(pixels, 9, 5, alpha);
        CGImageRef part = CGImageCreateWithImageInRect(wide, CGRectMake(2, 1, 4, 3));
        std::vector<std::uint8_t> packed;
        for (std::size_t y = 1; y < 4; ++y) {
            packed.insert(packed.end(), pixels.begin() + static_cast<std::ptrdiff_t>((y * 9 + 2) * 4),
                          pixels.begin() + static_cast<std::ptrdiff_t>((y * 9 + 6) * 4));
        }
        CGImageRef alone = zkv::cg::createImage(packed, 4, 3, alpha);
        EXPECT_EQ(encodePNG(part), encodePNG(alone)) << alpha;
        CGImageRelease(alone);
        CGImageRelease(part);
        CGImageRelease(wide);
    }
}

TEST(PNGCodec, OpaqueRGBAIsWrittenAsRGBAndTranslucentKeepsAlpha) {
    std::vector<std::uint8_t> opaque(4 * 4 * 4, 255);
    EXPECT_EQ(encoded(zkv::cg::createImage(opaque, 4, 4, kCGImageAlphaPremultipliedLast))[ihdrColourType], 2);
    std::vector<std::uint8_t> oneClear = opaque;
    oneClear[4 * 5 + 3] = 254;
    EXPECT_EQ(encoded(zkv::cg::createImage(oneClear, 4, 4, kCGImageAlphaPremultipliedLast))[ihdrColourType],
              6);
}

TEST(PNGCodec, PremultipliedCanvasesAreWrittenUnpremultiplied) {
    // (100, 50, 0) at alpha 128 premultiplied is straight (199, 100, 0); fully clear pixels become 0.
    std::vector<std::uint8_t> rgba = {100, 50, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255};
    CGImageRef source = zkv::cg::createImage(rgba, 3, 1, kCGImageAlphaPremultipliedLast);
    const auto png = encodePNG(source);
    CGImageRelease(source);
    ASSERT_TRUE(png.has_value());
    CGImageRef decoded = decodePNG(png->data(), png->size());
    EXPECT_EQ(zkv::cg::copyRGBA(decoded, zkv::cg::AlphaForm::Straight),
              (std::vector<std::uint8_t>{199, 100, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255}));
    CGImageRelease(decoded);
}

TEST(PNGCodec, ReadsRealFilesMadeElsewhere) {
    const std::string path =
        std::string(ZKV_TESTDATA_DIR) + "/real/phone-landscape.ref-3520-2560-512x464.png";
    const auto data = NSData::initWithContentsOfFile(path);
    if (data == nullptr) {
        GTEST_SKIP() << "no test data at " << path;
    }
    CGImageRef image = decodePNG(data->bytes(), data->length());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CGImageGetWidth(image), 512u);
    EXPECT_EQ(CGImageGetHeight(image), 464u);
    // And it comes back the same through our own writer.
    const auto again = encodePNG(image);
    CGImageRef reread = decodePNG(again->data(), again->size());
    EXPECT_EQ(zkv::cg::copyRGBA(reread, zkv::cg::AlphaForm::Straight),
              zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Straight));
    CGImageRelease(reread);
    CGImageRelease(image);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZKV_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZKV_UNDER_ASAN 1
#endif

// Memory runs out for a big picture that is allowed: no picture, not an exception out of the decoder.
TEST(PNGCodec, APictureThatMemoryCannotHoldGivesNoPicture) {
#ifdef ZKV_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    // 16000 × 16000 interlaced RGB: 768 MB asked for at once, before any image data is read.
    const auto png = HandMadePNG(16000, 16000, 8, 2, 1).finish({0});
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    ASSERT_TRUE(statm >> pages);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &previous), 0);
    rlimit tight = previous;
    tight.rlim_cur = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + (std::size_t{256} << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    CGImageRef decoded = nullptr;
    bool threw = false;
    try {
        decoded = decodePNG(png.data(), png.size());
    } catch (...) {
        threw = true;
    }
    ::setrlimit(RLIMIT_AS, &previous);
    EXPECT_FALSE(threw);
    EXPECT_EQ(decoded, nullptr);
    CGImageRelease(decoded);
#endif
}

TEST(PNGCodec, DamagedAndHostileFilesGiveNoPicture) {
    const std::size_t live = zkv::cg::liveObjectCount();
    const auto png = encoded(zkv::samples::rgbImage(zkv::samples::noisy(40, 30, 3), 40, 30));
    ASSERT_GT(png.size(), 100u);
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases;
    for (const std::size_t length : {std::size_t{8}, std::size_t{20}, png.size() / 2, png.size() - 12}) {
        cases.emplace_back("cut short", std::vector<std::uint8_t>(
                                            png.begin(), png.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    std::vector<std::uint8_t> badCrc = png;
    badCrc[30] ^= 0xFF;
    cases.emplace_back("IHDR checksum wrong", badCrc);
    std::vector<std::uint8_t> badData = png;
    for (std::size_t i = 60; i < 80; ++i) {
        badData[i] ^= 0x5A;
    }
    cases.emplace_back("compressed data damaged", badData);
    for (const auto& [width, height] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {100000, 1}, {65535, 65535}, {0, 30}, {0x7FFFFFFF, 0x7FFFFFFF}}) {
        std::vector<std::uint8_t> huge = png;
        setSize(huge, width, height);
        cases.emplace_back("huge or empty size", huge);
    }
    std::vector<std::uint8_t> garbage = png;
    std::fill(garbage.begin() + 8, garbage.end(), 0xAB);
    cases.emplace_back("garbage after the signature", garbage);
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(decodePNG(bytes.data(), bytes.size()), nullptr) << name << ", " << bytes.size() << " bytes";
    }
    EXPECT_EQ(decodePNG(nullptr, 0), nullptr);
    EXPECT_EQ(encodePNG(nullptr), std::nullopt);
    EXPECT_EQ(zkv::cg::liveObjectCount(), live);
}

} // namespace
