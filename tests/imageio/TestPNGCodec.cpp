// PNG in and out: exact round trips, RGB unless some pixel is translucent, a file deflated in bands is one
// valid zlib stream that libpng and ImageMagick read, real files from elsewhere, and damaged or hostile
// files give no picture.
#include "SampleImages.h"
#include "platform/cg/RefCounted.h"
#include "platform/foundation/NSData.h"
#include "platform/imageio/PNGCodec.h"
#include "tests/SanitizerBuild.h"
#include "tests/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

namespace {

using namespace zkv::imageio;

// PNG's chunk checksum, to make hostile files that pass the CRC check.
std::uint32_t crcOf(const std::uint8_t* bytes, std::size_t size) {
    // zlib's crc32 started from 0, the same CRC that PNG puts over each chunk's type and data.
    return static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
}

// Writes the value big-endian, PNG's byte order; the vector must already hold four bytes at that
// offset.
void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// IHDR sits at offset 8: length, "IHDR", width, height, depth, colour type, ..., CRC at 29.
constexpr std::size_t ihdrColourType = 25;

void setSize(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height) {
    // IHDR's data starts at 16, with the width there and the height at 20. The CRC at 29 covers
    // the 17 bytes from 12, that is the type plus the 13 header bytes, so a changed size still
    // passes the checksum and only the size checks can reject it.
    putU32(png, 16, width);
    putU32(png, 20, height);
    putU32(png, 29, crcOf(&png[12], 17));
}

// Takes ownership of the image and releases it. A failed encoding gives an empty vector.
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
        // The 8-byte signature, then IHDR: width, height, depth, colour type, zero for compression
        // and filter, and the interlace flag at byte 12.
        bytes_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> header(13);
        putU32(header, 0, width);
        putU32(header, 4, height);
        header[8] = depth;
        header[9] = colourType;
        header[12] = interlace;
        chunk("IHDR", header);
    }

    // A chunk is its data length, its type, its data, and a CRC over type and data. Returning
    // *this lets PLTE and tRNS chunks be chained before finish.
    HandMadePNG& chunk(const char* type, const std::vector<std::uint8_t>& data) {
        const std::size_t start = bytes_.size();
        bytes_.resize(start + 8);
        putU32(bytes_, start, static_cast<std::uint32_t>(data.size()));
        std::memcpy(&bytes_[start + 4], type, 4);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        bytes_.resize(bytes_.size() + 4);
        putU32(bytes_, bytes_.size() - 4, crcOf(&bytes_[start + 4], data.size() + 4));
        return *this;
    }

    // Rows (or interlace passes' rows), each starting with its filter byte.
    std::vector<std::uint8_t> finish(const std::vector<std::uint8_t>& scanlines) {
        // A zlib header, then one final stored block whose header byte is 1. LEN and its
        // complement NLEN follow, little-endian, then the raw bytes, then the big-endian Adler-32
        // of those bytes. LEN is 16 bits, so the scanlines must fit in 65535 bytes.
        std::vector<std::uint8_t> zlib = {0x78, 0x01, 0x01};
        const auto length = static_cast<std::uint16_t>(scanlines.size());
        zlib.insert(zlib.end(),
                    {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                     static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
        zlib.insert(zlib.end(), scanlines.begin(), scanlines.end());
        zlib.resize(zlib.size() + 4);
        putU32(zlib, zlib.size() - 4,
               static_cast<std::uint32_t>(adler32(1, scanlines.data(), static_cast<uInt>(scanlines.size()))));
        chunk("IDAT", zlib);
        chunk("IEND", {});
        // Appends the IDAT and IEND chunks and returns the file bytes.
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
        // Every 2 × 2 case must decode to 8-bit RGB or RGBA with the expected alpha layout. In the
        // 1-bit file, 0x80 sets the first pixel of row 0 and 0x40 sets the second pixel of row 1.
        // In the 16-bit file each sample keeps its high byte, so the bytes 1, 2 give 1. In the
        // palette file, tRNS makes index 0 clear, while index 1 has no entry and stays opaque.
        CGImageRef image = decodePNG(c.file.data(), c.file.size());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(CGImageGetAlphaInfo(image), c.alpha);
        EXPECT_EQ(zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Straight), c.straight);
        CGImageRelease(image);
    }
    // Without its end chunk a file counts as cut short.
    std::vector<std::uint8_t> noEnd = HandMadePNG(2, 2, 8, 0).finish({0, 0, 50, 0, 100, 255});
    // The last 12 bytes are exactly IEND: its length, its type and its CRC, with no data.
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
        // Colour type 2 is RGB and 6 is RGBA. Padding bytes and all-opaque alpha are both dropped,
        // and only translucent straight RGBA keeps its alpha.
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
        // Takes a 4 × 3 window at (2, 1) of a 9-pixel-wide image and compares it with the same
        // pixels packed on their own. Equal files mean the encoder follows the window's origin and
        // row stride.
        CGImageRef part = CGImageCreateWithImageInRect(wide, CGRectMake(2, 1, 4, 3));
        std::vector<std::uint8_t> packed;
        for (std::size_t y = 1; y < 4; ++y) {
            // Row y of the window runs from pixel y × 9 + 2 up to, but not including, pixel y × 9
            // + 6, at 4 bytes per pixel.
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
    // Premultiplied pixels that are all 255 are opaque, so the file is RGB.
    EXPECT_EQ(encoded(zkv::cg::createImage(opaque, 4, 4, kCGImageAlphaPremultipliedLast))[ihdrColourType], 2);
    std::vector<std::uint8_t> oneClear = opaque;
    // Alpha 254 on pixel 5 alone is enough to make the file RGBA.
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

// Reads a big-endian 32-bit value.
std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The scanlines of a file: every chunk's CRC checked, IEND last, the IDAT chunks' data joined and
// inflated by zlib, which checks the stream's Adler-32 at its end; nothing when any of it fails or data
// follows the stream's end.
std::optional<std::vector<std::uint8_t>> inflatedScanlines(const std::vector<std::uint8_t>& png) {
    std::vector<std::uint8_t> stream;
    std::size_t at = 8;
    bool ended = false;
    // Each chunk needs 12 bytes besides its data. The length is compared with the bytes left
    // before the CRC at at + 8 + length is read.
    while (!ended && at + 12 <= png.size()) {
        const std::size_t length = u32At(png, at);
        if (length > png.size() - at - 12 || crcOf(&png[at + 4], length + 4) != u32At(png, at + 8 + length)) {
            return std::nullopt;
        }
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (type == "IDAT") {
            stream.insert(stream.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        ended = type == "IEND";
        at += 12 + length;
    }
    // The walk must have stopped at IEND with no bytes left after it.
    if (!ended || at != png.size()) {
        return std::nullopt;
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> scanlines;
    std::uint8_t buffer[1 << 16];
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    int result = Z_OK;
    // Inflates into a 64 KiB buffer, appending whatever each call produced, until zlib reports the
    // stream's end or an error.
    while (result == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        scanlines.insert(scanlines.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    }
    // Complete only when zlib saw the stream's end, which it reports only after the Adler-32
    // matched, and every IDAT byte was used, so data after the stream also gives nothing.
    const bool complete = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return complete ? std::optional(scanlines) : std::nullopt;
}

// A picture for the band tests, and what its file must hold.
struct BandCase {
    const char* name;
    std::size_t width;
    std::size_t height;
    CGImageAlphaInfo alpha;
    bool translucent;        // every third row with noise for alpha, the others opaque
    std::uint8_t colourType; // in the file
};

// Fills the image with noise. With alpha, every row is opaque except rows where y % 3 == 1 when
// the case is translucent; those keep noisy alpha. Premultiplied cases then scale each colour by
// its alpha.
CGImageRef bandCaseImage(const BandCase& c) {
    const std::size_t channels = c.alpha == kCGImageAlphaNone ? 3 : 4;
    auto pixels = zkv::samples::noisy(c.width, c.height, channels);
    // Padding (RGBX) stays noise.
    const bool hasAlpha = c.alpha == kCGImageAlphaLast || c.alpha == kCGImageAlphaPremultipliedLast;
    for (std::size_t i = 0; hasAlpha && i < c.width * c.height; ++i) {
        const bool opaqueRow = !c.translucent || (i / c.width) % 3 != 1;
        std::uint8_t* p = &pixels[i * 4];
        p[3] = opaqueRow ? 255 : p[3];
        for (int k = 0; k < 3 && c.alpha == kCGImageAlphaPremultipliedLast; ++k) {
            p[k] = zkv::cg::premultiply(p[k], p[3]);
        }
    }
    return zkv::cg::createImage(std::move(pixels), c.width, c.height, c.alpha);
}

// Shared by the band test and the ImageMagick test. Each case names the colour type its file must
// use.
const std::vector<BandCase>& bandCases() {
    static const std::vector<BandCase> cases = {
        {"one row", 37, 1, kCGImageAlphaNone, false, 2},
        {"fewer rows than bands", 9, 3, kCGImageAlphaLast, true, 6},
        {"odd width, bands of uneven rows", 33, 129, kCGImageAlphaPremultipliedLast, false, 2},
        {"translucent premultiplied rows across band boundaries", 17, 64, kCGImageAlphaPremultipliedLast,
         true, 6},
        {"RGBX, the fourth byte noise", 31, 40, kCGImageAlphaNoneSkipLast, false, 2},
        // A scanline longer than deflate's window of 32 KiB: the window is part of one row.
        {"rows wider than the window", 11000, 6, kCGImageAlphaNone, false, 2},
        // Scanlines of 4 bytes: the window reaches back over many bands.
        {"one pixel wide", 1, 300, kCGImageAlphaNone, false, 2},
    };
    return cases;
}

TEST(PNGCodec, BandsMakeOneFileOfTheSamePixelsAndScanlines) {
    for (const BandCase& c : bandCases()) {
        SCOPED_TRACE(c.name);
        CGImageRef source = bandCaseImage(c);
        const auto expected = zkv::cg::copyRGBA(source, zkv::cg::AlphaForm::Straight);
        std::optional<std::vector<std::uint8_t>> oneBandScanlines;
        // Band counts run from 1 up to 64, which is more bands than some cases have rows. The
        // first count, one band, sets the reference: every other count must inflate to identical
        // scanlines, so banding changes only the compression and never the filtering.
        for (const std::size_t bands : {1, 2, 3, 7, 8, 64}) {
            SCOPED_TRACE(testing::Message() << bands << " bands");
            const auto png = encodePNGInBands(source, bands);
            ASSERT_TRUE(png.has_value());
            EXPECT_EQ((*png)[ihdrColourType], c.colourType);
            const auto scanlines = inflatedScanlines(*png);
            ASSERT_TRUE(scanlines.has_value());
            // Each scanline is a filter byte plus 3 or 4 bytes per pixel. For example, 33 × 129
            // RGB gives 129 × (1 + 99) = 12900 bytes.
            EXPECT_EQ(scanlines->size(), c.height * (1 + c.width * (c.colourType == 6 ? 4 : 3)));
            if (!oneBandScanlines) {
                oneBandScanlines = scanlines;
            }
            EXPECT_EQ(*scanlines, *oneBandScanlines);
            CGImageRef decoded = decodePNG(png->data(), png->size());
            ASSERT_NE(decoded, nullptr);
            EXPECT_EQ(CGImageGetWidth(decoded), c.width);
            EXPECT_EQ(CGImageGetHeight(decoded), c.height);
            EXPECT_EQ(zkv::cg::copyRGBA(decoded, zkv::cg::AlphaForm::Straight), expected);
            CGImageRelease(decoded);
        }
        CGImageRelease(source);
    }
}

// Two bands of 4 rows, scanlines of 16384 bytes: the second band's window is exactly rows 2 and 3 as the
// first band filtered them, zeros, since rows 0 to 3 are alike. Its first scanline, the noise row again
// (rows 4 to 7 are the noise doubled), matches nothing there; a window made of row 2 unfiltered would hold
// it whole, and the decoder, which has the zeros, would copy them.
TEST(PNGCodec, ABandsWindowIsTheScanlinesTheDecoderHasSeen) {
    // 5461 × 3 = 16383 bytes, plus the filter byte, makes 16384 per scanline, so two scanlines
    // exactly fill deflate's 32 KiB window.
    const std::size_t width = 5461, height = 8, rowBytes = width * 3;
    const auto noise = zkv::samples::noisy(width, 1, 3);
    std::vector<std::uint8_t> rgb(rowBytes * height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Rows 4 to 7 hold the noise doubled, wrapped to 8 bits by the cast.
            rgb[y * rowBytes + i] = static_cast<std::uint8_t>(noise[i] * (y < 4 ? 1 : 2));
        }
    }
    CGImageRef source = zkv::samples::rgbImage(rgb, width, height);
    const auto png = encodePNGInBands(source, 2);
    ASSERT_TRUE(png.has_value());
    // The file must inflate cleanly and decode to the source pixels. A band compressed against
    // bytes the decoder never saw would inflate into the wrong rows.
    EXPECT_TRUE(inflatedScanlines(*png).has_value());
    CGImageRef decoded = decodePNG(png->data(), png->size());
    EXPECT_EQ(zkv::cg::copyRGBA(decoded, zkv::cg::AlphaForm::Straight),
              zkv::cg::copyRGBA(source, zkv::cg::AlphaForm::Straight));
    CGImageRelease(decoded);
    CGImageRelease(source);
}

TEST(PNGCodec, ADamagedStreamChecksumIsCaught) {
    CGImageRef source = zkv::samples::rgbImage(zkv::samples::noisy(20, 300, 3), 20, 300);
    auto png = encodePNGInBands(source, 4);
    CGImageRelease(source);
    ASSERT_TRUE(png.has_value());
    ASSERT_TRUE(inflatedScanlines(*png).has_value());
    // The Adler-32 stands in the last IDAT chunk, just before its CRC and the 12 bytes of IEND.
    const std::size_t adler = png->size() - 12 - 4 - 4;
    (*png)[adler] ^= 1;
    putU32(*png, adler + 4, crcOf(&(*png)[adler - 4], 8));
    // With one bit of the Adler-32 flipped, the scanlines must be rejected.
    EXPECT_FALSE(inflatedScanlines(*png).has_value());
}

TEST(PNGCodec, BandsCostLittleInSize) {
    // A photo's smooth colours with noise in the low bits.
    const std::size_t width = 1000, height = 1024;
    auto rgb = zkv::samples::photoLike(width, height);
    const auto noise = zkv::samples::noisy(width, height, 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // Adds 0 to 15 from the low bits of noise to the photo-like values, clamped at 255.
        rgb[i] = static_cast<std::uint8_t>(std::min(255, rgb[i] + (noise[i] & 15)));
    }
    CGImageRef image = zkv::samples::rgbImage(std::move(rgb), width, height);
    const auto one = encodePNGInBands(image, 1);
    const auto eight = encodePNGInBands(image, 8);
    CGImageRelease(image);
    ASSERT_TRUE(one && eight);
    // Eight bands may cost at most 2% more bytes than one.
    EXPECT_LE(static_cast<double>(eight->size()), static_cast<double>(one->size()) * 1.02);
}

// ImageMagick's own reading: identify fails on any warning (a bad CRC, data after the stream), and
// stream gives the pixels as RGBA bytes.
TEST(PNGCodec, ImageMagickReadsBandedFilesToTheSamePixels) {
    // Skipped wherever either ImageMagick tool is missing.
    if (std::system("identify -version 2>/dev/null | grep -q ImageMagick") != 0 ||
        std::system("stream -version 2>/dev/null | grep -q ImageMagick") != 0) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const zkv::test::TemporaryFolder folder("imageio");
    for (const BandCase& c : bandCases()) {
        SCOPED_TRACE(c.name);
        CGImageRef source = bandCaseImage(c);
        const auto png = encodePNGInBands(source, 8);
        ASSERT_TRUE(png.has_value());
        const std::string file = (folder / "banded.png").string();
        const std::string raw = (folder / "banded.rgba").string();
        // Every case overwrites the same two files.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        // -regard-warnings turns any warning into a failure, and grep -x requires the whole output
        // line to equal the size, such as 37x1.
        EXPECT_EQ(std::system(
                      ("identify -regard-warnings -format %wx%h '" + file + "' | grep -qx " + size).c_str()),
                  0);
        // stream writes raw 8-bit straight RGBA, which is compared with the source's straight
        // RGBA.
        ASSERT_EQ(std::system(("stream -map rgba -storage-type char '" + file + "' '" + raw + "'").c_str()),
                  0);
        std::ifstream in(raw, std::ios::binary);
        const std::vector<std::uint8_t> pixels{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(pixels, zkv::cg::copyRGBA(source, zkv::cg::AlphaForm::Straight));
        CGImageRelease(source);
    }
}

TEST(PNGCodec, ReadsRealFilesMadeElsewhere) {
    const std::string path =
        std::string(ZKV_TESTDATA_DIR) + "/real/phone-landscape.ref-3520-2560-512x464.png";
    const auto data = NSData::initWithContentsOfFile(path);
    // Skipped when the data file is not present.
    if (data == nullptr) {
        GTEST_SKIP() << "no test data at " << path;
    }
    CGImageRef image = decodePNG(data->bytes(), data->length());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CGImageGetWidth(image), 512u);
    EXPECT_EQ(CGImageGetHeight(image), 464u);
    // And it comes back the same through our own writer, in bands where there are several cores.
    const auto again = encodePNG(image);
    ASSERT_TRUE(again.has_value());
    // The re-encoded file must pass the same chunk, IEND and Adler-32 checks as the banded files.
    EXPECT_TRUE(inflatedScanlines(*again).has_value());
    CGImageRef reread = decodePNG(again->data(), again->size());
    EXPECT_EQ(zkv::cg::copyRGBA(reread, zkv::cg::AlphaForm::Straight),
              zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Straight));
    CGImageRelease(reread);
    CGImageRelease(image);
}

// Memory runs out for a big picture that is allowed: no picture, not an exception out of the decoder.
TEST(PNGCodec, APictureThatMemoryCannotHoldGivesNoPicture) {
#ifdef ZKV_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    // 16000 × 16000 interlaced RGB: 768 MB asked for at once, before any image data is read.
    const auto png = HandMadePNG(16000, 16000, 8, 2, 1).finish({0});
    // statm's first field is the program's size in pages. The address-space limit becomes that
    // size plus 256 MiB, well below the 16000 × 16000 × 3 = 768 MB that the header asks for.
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
    // The decode runs inside try so that an exception is recorded instead of ending the test. The
    // old limit is restored before any expectation is checked.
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
    // The count is compared at the end, so every rejected file must release whatever the decoder
    // made for it.
    const std::size_t live = zkv::cg::liveObjectCount();
    const auto png = encoded(zkv::samples::rgbImage(zkv::samples::noisy(40, 30, 3), 40, 30));
    ASSERT_GT(png.size(), 100u);
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases;
    // The lengths are the signature alone, a cut inside IHDR, half the file, and everything but
    // IEND.
    for (const std::size_t length : {std::size_t{8}, std::size_t{20}, png.size() / 2, png.size() - 12}) {
        cases.emplace_back("cut short", std::vector<std::uint8_t>(
                                            png.begin(), png.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    std::vector<std::uint8_t> badCrc = png;
    // Byte 30 lies inside the IHDR CRC, which occupies bytes 29 to 32.
    badCrc[30] ^= 0xFF;
    cases.emplace_back("IHDR checksum wrong", badCrc);
    std::vector<std::uint8_t> badData = png;
    for (std::size_t i = 60; i < 80; ++i) {
        badData[i] ^= 0x5A;
    }
    cases.emplace_back("compressed data damaged", badData);
    // setSize recomputes the IHDR CRC, so only the size checks can reject these: a 100000-pixel
    // width, 65535 on both sides, a zero width, and the largest 31-bit values.
    for (const auto& [width, height] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {100000, 1}, {65535, 65535}, {0, 30}, {0x7FFFFFFF, 0x7FFFFFFF}}) {
        std::vector<std::uint8_t> huge = png;
        setSize(huge, width, height);
        cases.emplace_back("huge or empty size", huge);
    }
    std::vector<std::uint8_t> garbage = png;
    // Keeps the signature but turns every chunk after it into filler bytes.
    std::fill(garbage.begin() + 8, garbage.end(), 0xAB);
    cases.emplace_back("garbage after the signature", garbage);
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(decodePNG(bytes.data(), bytes.size()), nullptr) << name << ", " << bytes.size() << " bytes";
    }
    // A null buffer for decoding and a null image for encoding both give nothing.
    EXPECT_EQ(decodePNG(nullptr, 0), nullptr);
    EXPECT_EQ(encodePNG(nullptr), std::nullopt);
    EXPECT_EQ(zkv::cg::liveObjectCount(), live);
}

} // namespace
