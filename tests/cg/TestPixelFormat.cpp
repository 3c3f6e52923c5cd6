// Premultiplying and un-premultiplying 8-bit colours: exact rounding over every pair of values.
#include "platform/cg/PixelFormat.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace zkv::cg;

TEST(PixelFormat, PremultiplyRoundsToNearest) {
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c < 256; ++c) {
            // c × a / 255 never lands on a half, since 2ca is even and 255 times an odd number is
            // odd, so lround's tie rule never matters. For example, c = 1 and a = 128 gives 0.502,
            // which rounds to 1.
            const auto expected = static_cast<unsigned>(std::lround(c * a / 255.0));
            ASSERT_EQ(premultiply(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(a)), expected)
                << c << " at alpha " << a;
        }
    }
}

TEST(PixelFormat, UnpremultiplyGivesTheStraightColourThatPremultipliesBack) {
    for (unsigned a = 0; a < 256; ++a) {
        // Only p ≤ a is tested, since a valid premultiplied value never exceeds its alpha.
        for (unsigned p = 0; p <= a; ++p) {
            const auto pm = static_cast<std::uint8_t>(p);
            const auto alpha = static_cast<std::uint8_t>(a);
            const std::uint8_t straight = unpremultiply(pm, alpha);
            // At alpha 0 every colour premultiplies to 0.
            ASSERT_EQ(premultiply(straight, alpha), a == 0 ? 0 : p) << p << " at alpha " << a;
            // The nearest: no other straight colour is closer to p × 255 / a.
            if (a != 0) {
                // The 1e-9 absorbs floating-point error in the division.
                ASSERT_LE(std::fabs(straight - p * 255.0 / a), 0.5 + 1e-9) << p << " at alpha " << a;
            }
        }
    }
    EXPECT_EQ(unpremultiply(200, 0), 0);
    // 200 × 255 / 100 is 510, beyond 8 bits, so the result clamps to 255.
    EXPECT_EQ(unpremultiply(200, 100), 255); // invalid input saturates
}

TEST(PixelFormat, ReadingRunsConvertsEveryFormatToPremultiplied) {
    const std::uint8_t rgb[] = {10, 20, 30, 40, 50, 60};
    const std::uint8_t rgba[] = {200, 100, 0, 128, 1, 2, 3, 255};
    struct Case {
        PixelFormat format;
        const std::uint8_t* first;
        std::ptrdiff_t step;
        std::vector<std::uint8_t> expected;
    };
    // RGB and RGBX get alpha 255, and a negative step walks back from first. RGBA is
    // premultiplied: 200 × 128 / 255 ≈ 100.4 gives 100, and 100 × 128 / 255 ≈ 50.2 gives 50.
    const std::vector<Case> cases = {
        {PixelFormat::RGB, rgb, 3, {10, 20, 30, 255, 40, 50, 60, 255}},
        {PixelFormat::RGB, rgb + 3, -3, {40, 50, 60, 255, 10, 20, 30, 255}},
        {PixelFormat::RGBX, rgba, 4, {200, 100, 0, 255, 1, 2, 3, 255}},
        {PixelFormat::RGBAPremultiplied, rgba, 4, {200, 100, 0, 128, 1, 2, 3, 255}},
        {PixelFormat::RGBAPremultiplied, rgba + 4, -4, {1, 2, 3, 255, 200, 100, 0, 128}},
        {PixelFormat::RGBA, rgba, 4, {100, 50, 0, 128, 1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(8);
        // Two pixels fill the eight output bytes.
        readPremultipliedRun(c.format, c.first, c.step, 2, out.data());
        EXPECT_EQ(out, c.expected) << "format " << static_cast<int>(c.format) << ", step " << c.step;
    }
}

} // namespace
