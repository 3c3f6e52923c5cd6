// The fast paths of the exact pixel mappings (row copies, mirrored rows, blocked transposes) against the
// plain per-pixel reference, over every signed permutation, every source format and both compositings.
#include "platform/cg/AxisDrawing.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using namespace zkv::cg;

// One pixel buffer. bytes holds height rows of bytesPerRow bytes each; width is in pixels, and
// each row may end in padding.
struct Buffer {
    std::size_t width;
    std::size_t height;
    std::size_t bytesPerRow;
    std::vector<std::uint8_t> bytes;
};

// Random bytes, with padding at the end of each row; straight RGBA kept valid for premultiplied formats.
Buffer randomBuffer(std::size_t width, std::size_t height, std::size_t pixelBytes, PixelFormat format,
                    std::mt19937& random) {
    // Five spare bytes per row make the stride differ from width × pixel size. Example: a
    // 150-pixel RGB row is 455 bytes instead of 450, so any path that assumes packed rows reads
    // the wrong pixels.
    Buffer buffer{width, height, width * pixelBytes + 5, {}};
    buffer.bytes.resize(buffer.bytesPerRow * height);
    for (auto& byte : buffer.bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    // Premultiplied colour channels must not exceed alpha, so each is clamped down to the alpha of
    // its 4-byte group.
    if (format == PixelFormat::RGBAPremultiplied) {
        for (std::size_t i = 0; i + 3 < buffer.bytes.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                buffer.bytes[i + c] = std::min(buffer.bytes[i + c], buffer.bytes[i + 3]);
            }
        }
    }
    return buffer;
}

// The eight maps that swap or mirror the axes. Fields are ux, uy, vx, vy, u0, v0. The first form
// keeps the axes (ux = a, vy = b); the second swaps them (uy = a, vx = b). Offsets are left zero
// for the caller.
std::vector<AxisMap> allPermutations() {
    std::vector<AxisMap> maps;
    for (int a : {1, -1}) {
        for (int b : {1, -1}) {
            maps.push_back(AxisMap{a, 0, 0, b, 0, 0});
            maps.push_back(AxisMap{0, a, b, 0, 0, 0});
        }
    }
    return maps;
}

TEST(AxisDrawing, FastPathsMatchTheReferenceForEveryMapping) {
    // A fixed seed makes every run draw the same bytes, so a failure repeats.
    std::mt19937 random(7);
    const std::vector<PixelFormat> formats = {PixelFormat::RGB, PixelFormat::RGBX,
                                              PixelFormat::RGBAPremultiplied, PixelFormat::RGBA};
    // Offsets that place the source inside the canvas, across an edge, and across a corner.
    const std::vector<std::pair<std::int64_t, std::int64_t>> offsets = {
        {0, 0}, {-30, 11}, {90, -20}, {140, 150}};
    for (const PixelFormat format : formats) {
        // The 150 × 77 source is wider than the 133 × 140 canvas, so the edge cases clip on both
        // sides.
        const Buffer source = randomBuffer(150, 77, bytesPerPixel(format), format, random);
        const SourcePixels pixels{source.bytes.data(), source.width, source.height, source.bytesPerRow,
                                  format};
        for (AxisMap map : allPermutations()) {
            for (const auto& [u0, v0] : offsets) {
                map.u0 = u0;
                map.v0 = v0;
                // The canvas rectangle whose pixels map inside the source. An empty result means
                // nothing lands on the canvas, and that offset is skipped.
                const auto region = coveredRegion(map, source.width, source.height, 133, 140);
                if (!region) {
                    continue;
                }
                for (const Compositing compositing :
                     {Compositing::Copy, Compositing::SourceOver, Compositing::SourceAtop}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "map " << map.ux << map.uy << map.vx << map.vy << " at " << u0 << ", "
                                 << v0 << ", format " << static_cast<int>(format));
                    // The canvas starts with random contents, so SourceOver and SourceAtop blend
                    // against real values. The reference gets a byte-for-byte copy.
                    Buffer fast = randomBuffer(133, 140, 4, PixelFormat::RGBAPremultiplied, random);
                    Buffer reference = fast;
                    drawAxisMap(pixels, CanvasPixels{fast.bytes.data(), 133, 140, fast.bytesPerRow}, map,
                                *region, compositing);
                    drawAxisMapReference(
                        pixels, CanvasPixels{reference.bytes.data(), 133, 140, reference.bytesPerRow}, map,
                        *region, compositing);
                    // Whole buffers are compared, row padding included, so a path that writes
                    // outside the region or into padding also fails.
                    EXPECT_EQ(fast.bytes, reference.bytes);
                }
            }
        }
    }
}

// Regions as large as a photo's are drawn in bands on several threads: the bands must meet exactly.
TEST(AxisDrawing, LargeRegionsDrawnInBandsMatchTheReference) {
    std::mt19937 random(11);
    for (const PixelFormat format : {PixelFormat::RGB, PixelFormat::RGBAPremultiplied}) {
        const Buffer source = randomBuffer(613, 509, bytesPerPixel(format), format, random);
        const SourcePixels pixels{source.bytes.data(), source.width, source.height, source.bytesPerRow,
                                  format};
        for (AxisMap map : allPermutations()) {
            // For a decreasing axis, an offset of 600 keeps u = 600 - x inside the 613-wide source
            // across the 601-wide canvas; v works the same way with 500 for the 509-high source.
            map.u0 = map.ux + map.uy < 0 ? 600 : 0;
            map.v0 = map.vx + map.vy < 0 ? 500 : 0;
            const auto region = coveredRegion(map, source.width, source.height, 601, 601);
            ASSERT_TRUE(region);
            // At least 2^18 = 262144 pixels in every case, so these regions are large ones.
            ASSERT_GE(region->width * region->height, std::size_t{1} << 18);
            for (const Compositing compositing : {Compositing::Copy, Compositing::SourceOver}) {
                SCOPED_TRACE(::testing::Message() << "map " << map.ux << map.uy << map.vx << map.vy
                                                  << ", format " << static_cast<int>(format));
                Buffer fast = randomBuffer(601, 601, 4, PixelFormat::RGBAPremultiplied, random);
                Buffer reference = fast;
                drawAxisMap(pixels, CanvasPixels{fast.bytes.data(), 601, 601, fast.bytesPerRow}, map, *region,
                            compositing);
                drawAxisMapReference(pixels,
                                     CanvasPixels{reference.bytes.data(), 601, 601, reference.bytesPerRow},
                                     map, *region, compositing);
                EXPECT_EQ(fast.bytes, reference.bytes);
            }
        }
    }
}

TEST(AxisDrawing, CoveredRegionHoldsExactlyThePixelsThatMapInsideTheSource) {
    for (AxisMap map : allPermutations()) {
        for (const auto& [u0, v0] :
             std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}, {3, -2}, {12, 9}}) {
            map.u0 = u0;
            map.v0 = v0;
            // A 5 × 4 source on a 9 × 8 canvas, small enough to check every pixel one by one.
            const auto region = coveredRegion(map, 5, 4, 9, 8);
            for (std::int64_t y = 0; y < 8; ++y) {
                for (std::int64_t x = 0; x < 9; ++x) {
                    // The definition itself: u and v of pixel (x, y) must index inside the source.
                    const bool inside =
                        map.u(x, y) >= 0 && map.u(x, y) < 5 && map.v(x, y) >= 0 && map.v(x, y) < 4;
                    // A missing region must mean no pixel is inside, and a present one must hold
                    // exactly the inside pixels.
                    const bool inRegion = region && x >= static_cast<std::int64_t>(region->x) &&
                                          x < static_cast<std::int64_t>(region->x + region->width) &&
                                          y >= static_cast<std::int64_t>(region->y) &&
                                          y < static_cast<std::int64_t>(region->y + region->height);
                    EXPECT_EQ(inside, inRegion) << "pixel " << x << ", " << y;
                }
            }
        }
    }
}

TEST(AxisMap, NearIntegerTransformsBecomeExactMappings) {
    struct Case {
        CGAffineTransform transform;
        bool exact;
        AxisMap expected;
    };
    const double tiny = 6.123233995736766e-17;
    // u = ux·x + uy·y + u0. A translation by (3, -2) makes canvas x take source x - 3, hence u0 =
    // -3 and v0 = 2. The mirror with tx 10 gives u0 = 9, one less, because pixel 9 is the last of
    // ten. The quarter turn's tx of 4031.9999999999995 counts as 4032, giving v0 = 4031.
    const std::vector<Case> cases = {
        {CGAffineTransformIdentity, true, {1, 0, 0, 1, 0, 0}},
        {CGAffineTransformMakeTranslation(3, -2), true, {1, 0, 0, 1, -3, 2}},
        // Mirrored left to right onto a 10-pixel canvas: canvas x takes source 9 - x.
        {CGAffineTransform{-1, 0, 0, 1, 10, 0}, true, {-1, 0, 0, 1, 9, 0}},
        // A quarter turn with the cosine that π/2 leaves and a sum a hair below a whole number.
        {CGAffineTransform{tiny, 1, -1, tiny, 4031.9999999999995, 0}, true, {0, 1, -1, 0, 0, 4031}},
        {CGAffineTransformMakeTranslation(0.5, 0), false, {}},
        {CGAffineTransformMakeScale(2, 2), false, {}},
        {CGAffineTransformMakeRotation(0.3), false, {}},
        {CGAffineTransformMakeTranslation(1e15, 0), false, {}},
    };
    for (const Case& c : cases) {
        const auto map = axisMapFromTransform(c.transform);
        // Near-integer transforms must map. Fractional translations, scales, turns by other angles
        // and the 1e15 translation must not.
        ASSERT_EQ(map.has_value(), c.exact);
        if (map) {
            EXPECT_EQ(map->ux, c.expected.ux);
            EXPECT_EQ(map->uy, c.expected.uy);
            EXPECT_EQ(map->vx, c.expected.vx);
            EXPECT_EQ(map->vy, c.expected.vy);
            EXPECT_EQ(map->u0, c.expected.u0);
            EXPECT_EQ(map->v0, c.expected.v0);
        }
    }
}

} // namespace
