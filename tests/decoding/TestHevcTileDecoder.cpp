// The HEVC tile decoder over streams that the fixtures encode: sizes, colours in both ranges,
// FFmpeg's failures, and calls on several threads.
#include "decoding/HevcTileDecoder.h"
#include "tests/fixtures/HevcEncoder.h"
#include "tests/fixtures/HevcNal.h"
#include "tests/fixtures/HevcSps.h"
#include "tests/fixtures/TilePatterns.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace zkv::fixtures;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Frees the decoder's buffer when the test ends.
struct Tile {
    explicit Tile(RgbData data) : rgb(data) {}
    ~Tile() { std::free(rgb.data); }
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;
    Bytes pixels() const { return Bytes(rgb.data, rgb.data + rgb.size); }
    RgbData rgb;
};

Bytes streamOf(const PictureSpec& spec) {
    return annexB(encodePicture(spec));
}

PictureSpec flatSpec(std::uint32_t width, std::uint32_t height, Rgb colour, bool fullRange) {
    PictureSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colour = colour;
    spec.fullRange = fullRange;
    return spec;
}

int largestDifference(const Bytes& actual, const Bytes& expected) {
    EXPECT_EQ(actual.size(), expected.size());
    int largest = 0;
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        largest = std::max(largest, std::abs(int{actual[i]} - int{expected[i]}));
    }
    return largest;
}

struct SizeCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
};

TEST(HevcTileDecoder, GivesPackedRowsAtTheFullPictureSize) {
    const SizeCase cases[] = {
        {"square 4:2:0", 64, 64}, {"wide 4:2:0", 130, 66}, {"odd width (4:4:4)", 17, 16},
        {"odd height", 40, 33},   {"one pixel", 1, 1},     {"one row", 33, 1},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb colour = tileColour(7);
        const Tile tile(zkv::decodeHevcTile(streamOf(flatSpec(c.width, c.height, colour, true))));
        ASSERT_NE(tile.rgb.data, nullptr);
        EXPECT_EQ(tile.rgb.width, static_cast<int>(c.width));
        EXPECT_EQ(tile.rgb.height, static_cast<int>(c.height));
        EXPECT_EQ(tile.rgb.size, 3ull * c.width * c.height);
        // Rows end to end: the last pixel of the buffer is the picture's last pixel.
        EXPECT_LE(largestDifference(tile.pixels(), flatPixels(colour, c.width, c.height)), 2);
    }
}

// The range the stream declares decides the conversion: reading a full-range picture as limited
// range (or the reverse) moves these colours by far more than the tolerance.
TEST(HevcTileDecoder, ConvertsFullAndLimitedRangeToTheSameColours) {
    const Rgb colours[] = {tileColour(0),   tileColour(5), thumbnailColour(), {16, 16, 16},
                           {240, 240, 240}, {0, 0, 0},     {255, 255, 255}};
    for (const bool fullRange : {true, false}) {
        for (const Rgb& colour : colours) {
            SCOPED_TRACE(testing::Message() << (fullRange ? "full" : "limited") << " range, colour "
                                            << int{colour.r} << "," << int{colour.g} << "," << int{colour.b});
            const Tile tile(zkv::decodeHevcTile(streamOf(flatSpec(64, 48, colour, fullRange))));
            EXPECT_LE(largestDifference(tile.pixels(), flatPixels(colour, 64, 48)), 2);
        }
    }
}

TEST(HevcTileDecoder, KeepsDetailIn444AndIn420) {
    struct Case {
        const char* name;
        std::optional<ChromaFormat> chroma;
        bool fullRange;
        int tolerance;
    };
    const Case cases[] = {
        {"4:4:4 full range", ChromaFormat::yuv444, true, 2},
        {"4:4:4 limited range", ChromaFormat::yuv444, false, 3},
        {"4:2:0 full range", ChromaFormat::yuv420, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureSpec spec = flatSpec(48, 32, {}, c.fullRange);
        spec.chroma = c.chroma;
        spec.pixels = gradientPixels(3, spec.width, spec.height);
        const Tile tile(zkv::decodeHevcTile(streamOf(spec)));
        EXPECT_LE(largestDifference(tile.pixels(), spec.pixels), c.tolerance);
    }
}

Bytes parameterSetsOnly(const HevcPicture& picture) {
    HevcPicture sets = picture;
    sets.nalUnits.clear();
    return annexB(sets);
}

struct FailureCase {
    const char* name;
    Bytes stream;
    const char* line; // the one line expected on standard error
};

TEST(HevcTileDecoder, FailsWithFfmpegsCodeAndOneLine) {
    const HevcPicture picture = encodePicture(flatSpec(64, 64, tileColour(1), true));
    const FailureCase cases[] = {
        {"parameter sets only", parameterSetsOnly(picture), "Error decoding frame: "},
        {"empty stream", {}, "Error decoding frame: "},
        {"no start codes", Bytes(200, 0x5A), "Error sending packet to HEVC decoder: "},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        int code = 0;
        try {
            const Tile tile(zkv::decodeHevcTile(c.stream));
            ADD_FAILURE() << "decoded a picture";
        } catch (int ffmpegCode) {
            code = ffmpegCode;
        }
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_LT(code, 0);
        EXPECT_EQ(written.rfind(c.line, 0), 0u) << written;
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
        EXPECT_EQ(written.back(), '\n');
    }
}

// Reads and writes an RBSP bit by bit, most significant bit first.
class Bits {
public:
    explicit Bits(Bytes bytes = {}) : bytes_(std::move(bytes)) {}

    std::uint32_t read(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 1) | ((bytes_.at(position_ / 8) >> (7 - position_ % 8)) & 1);
            ++position_;
        }
        return value;
    }
    std::uint32_t readUe() {
        int zeros = 0;
        while (read(1) == 0) {
            ++zeros;
        }
        return (1u << zeros) - 1 + read(zeros);
    }
    std::size_t position() const { return position_; }

    void write(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (length_ % 8 == 0) {
                bytes_.push_back(0);
            }
            bytes_.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << (7 - length_ % 8));
            ++length_;
        }
    }
    void writeUe(std::uint32_t value) {
        int length = 0;
        while (((value + 1) >> (length + 1)) != 0) {
            ++length;
        }
        write(0, length);
        write(value + 1, length + 1);
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
};

// The same SPS declaring a picture of width x height: the size fields rewritten, everything after
// them copied up to and including the stop bit.
Bytes spsWithPictureSize(const Bytes& sps, std::uint32_t width, std::uint32_t height) {
    EXPECT_EQ(readSpsProfile(sps).maxSubLayersMinus1, 0u);
    const Bytes rbsp = rbspOf(sps);
    Bits in(rbsp);
    Bits out;
    out.write(in.read(16), 16); // NAL header
    out.write(in.read(8), 8);   // parameter set ids, sub-layers, nesting
    for (int i = 0; i < 12; ++i) {
        out.write(in.read(8), 8); // profile, tier and level
    }
    out.writeUe(in.readUe()); // sps_seq_parameter_set_id
    const std::uint32_t chroma = in.readUe();
    out.writeUe(chroma);
    if (chroma == 3) {
        out.write(in.read(1), 1);
    }
    in.readUe();
    in.readUe();
    out.writeUe(width);
    out.writeUe(height);
    std::size_t stopBit = rbsp.size() * 8 - 1;
    while (((rbsp[stopBit / 8] >> (7 - stopBit % 8)) & 1) == 0) {
        --stopBit;
    }
    while (in.position() <= stopBit) {
        out.write(in.read(1), 1);
    }
    return escapedUnit(out.bytes());
}

// A few bytes may declare a picture far larger than any HEVC level allows; the decoder refuses it
// instead of allocating frames for it.
TEST(HevcTileDecoder, RefusesPicturesLargerThanAnyHevcLevelAllows) {
    HevcPicture picture = encodePicture(flatSpec(64, 64, tileColour(2), true));
    const HevcPicture original = picture;
    picture.sps = spsWithPictureSize(original.sps, 64, 64);
    const Tile same(zkv::decodeHevcTile(annexB(picture)));
    EXPECT_EQ(same.pixels(), Tile(zkv::decodeHevcTile(annexB(original))).pixels());

    // Level 6.2's size, which FFmpeg checks with the width rounded up to its row alignment.
    picture.sps = spsWithPictureSize(original.sps, 8200, 4344);
    const Tile largest(zkv::decodeHevcTile(annexB(picture)));
    EXPECT_EQ(largest.rgb.size, 3ull * 8200 * 4344);

    picture.sps = spsWithPictureSize(original.sps, 8192, 4496);
    testing::internal::CaptureStderr();
    int code = 0;
    try {
        const Tile tile(zkv::decodeHevcTile(annexB(picture)));
        ADD_FAILURE() << "decoded a picture of " << tile.rgb.width << " x " << tile.rgb.height;
    } catch (int ffmpegCode) {
        code = ffmpegCode;
    }
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_LT(code, 0);
    EXPECT_EQ(written.rfind("Error sending packet to HEVC decoder: ", 0), 0u) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
}

// A stream cut inside its slice data may still give a (damaged) picture or fail; either way it
// ends in a result of the stream's size or in FFmpeg's code, and nothing stays allocated.
TEST(HevcTileDecoder, SurvivesStreamsCutShort) {
    PictureSpec spec = flatSpec(64, 64, {}, true);
    spec.pixels = gradientPixels(2, 64, 64);
    const Bytes whole = streamOf(spec);
    for (const std::size_t keep : {whole.size() / 4, whole.size() / 2, whole.size() - 7}) {
        SCOPED_TRACE(keep);
        testing::internal::CaptureStderr();
        try {
            const Tile tile(zkv::decodeHevcTile(Bytes(whole.begin(), whole.begin() + keep)));
            EXPECT_EQ(tile.rgb.size, 3u * 64 * 64);
        } catch (int code) {
            EXPECT_LT(code, 0);
        }
        testing::internal::GetCapturedStderr();
    }
}

TEST(HevcTileDecoder, CallsOnSeveralThreadsGiveWhatOneAfterTheOtherGives) {
    std::vector<Bytes> streams;
    for (std::size_t i = 0; i < 6; ++i) {
        PictureSpec spec = flatSpec(96, 64, {}, i % 2 == 0);
        spec.pixels = gradientPixels(i, spec.width, spec.height);
        streams.push_back(streamOf(spec));
    }
    std::vector<Bytes> alone;
    for (const Bytes& stream : streams) {
        alone.push_back(Tile(zkv::decodeHevcTile(stream)).pixels());
    }
    std::vector<Bytes> together(streams.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        threads.emplace_back([&, i] { together[i] = Tile(zkv::decodeHevcTile(streams[i])).pixels(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(together, alone);
}

} // namespace
