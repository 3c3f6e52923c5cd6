// Draws the "single_loop" asset: a soft light ring with a bright sweep that fades towards its
// tail, transparent elsewhere, 520 × 520 pixels for the 260-point layer at backing scale 2.
// The loop turns counter-clockwise, so the head leads counter-clockwise and the tail trails it.
//
//     draw_single_loop resources/single_loop.png
#include "platform/cg/ImagePixels.h"
#include "platform/imageio/PNGCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr int kSide = 520;
constexpr double kScale = kSide / 260.0; // pixels a point
constexpr int kSamples = 4;              // a side: 16 samples a pixel keep the edges smooth
// In points, about the picture's centre.
constexpr double kRadius = 124;
constexpr double kCoreWidth = 1.6;
constexpr double kGlowWidth = 5.5;
constexpr double kEdge = 129;
constexpr double kHeadAngle = 90; // degrees, counter-clockwise from the right
constexpr double kSweep = 290;    // degrees of the fading tail

struct Light {
    double alpha = 0;
    double red = 0, green = 0, blue = 0; // premultiplied
    void add(double a, double r, double g, double b) {
        alpha += a;
        red += a * r;
        green += a * g;
        blue += a * b;
    }
};

double gaussian(double distance, double width) {
    return std::exp(-0.5 * (distance / width) * (distance / width));
}

// The light at a point given in points, y up, about the centre.
Light lightAt(double x, double y) {
    Light light;
    double radius = std::hypot(x, y);
    double core = gaussian(radius - kRadius, kCoreWidth);
    double glow = gaussian(radius - kRadius, kGlowWidth);
    // The whole ring, faint.
    light.add(0.16 * core + 0.05 * glow, 0.85, 0.9, 1.0);

    double angle = std::atan2(y, x) * 180 / std::numbers::pi;
    double behind = std::fmod(kHeadAngle - angle + 720, 360); // 0 at the head, growing along the tail
    double strength = 0;
    if (behind < kSweep) {
        strength = std::pow(1 - behind / kSweep, 2.2);
    } else {
        // Just ahead of the head the light falls off over a few points instead of stopping at a line.
        double ahead = (360 - behind) * std::numbers::pi / 180 * kRadius;
        strength = gaussian(ahead, 2.5);
    }
    light.add(strength * (0.95 * core + 0.45 * glow), 1.0, 1.0, 1.0);
    // A bright round head.
    double headX = kRadius * std::cos(kHeadAngle * std::numbers::pi / 180);
    double headY = kRadius * std::sin(kHeadAngle * std::numbers::pi / 180);
    double toHead = std::hypot(x - headX, y - headY);
    light.add(0.6 * gaussian(toHead, 2.2) + 0.3 * gaussian(toHead, 7), 1.0, 1.0, 1.0);
    // Nothing reaches the picture's edge: a cut-off glow would show as a turning square.
    double fade = std::clamp((kEdge - radius) / 3.0, 0.0, 1.0);
    light.alpha *= fade;
    light.red *= fade;
    light.green *= fade;
    light.blue *= fade;
    return light;
}

std::vector<std::uint8_t> draw() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide * 4);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            Light sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    double px = column + (sx + 0.5) / kSamples;
                    double py = row + (sy + 0.5) / kSamples;
                    Light one = lightAt((px - kSide / 2.0) / kScale, (kSide / 2.0 - py) / kScale);
                    double alpha = std::min(one.alpha, 1.0);
                    double keep = one.alpha > 0 ? alpha / one.alpha : 0;
                    sum.alpha += alpha;
                    sum.red += one.red * keep;
                    sum.green += one.green * keep;
                    sum.blue += one.blue * keep;
                }
            }
            double n = kSamples * kSamples;
            double alpha = sum.alpha / n;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(row) * kSide + column) * 4];
            auto channel = [&](double premultiplied) {
                return static_cast<std::uint8_t>(
                    std::lround(alpha > 0 ? std::clamp(premultiplied / n / alpha, 0.0, 1.0) * 255 : 0));
            };
            p[0] = channel(sum.red);
            p[1] = channel(sum.green);
            p[2] = channel(sum.blue);
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
        }
    }
    return pixels;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s single_loop.png\n", argv[0]);
        return 2;
    }
    CGImageRef image = zkv::cg::createImage(draw(), kSide, kSide, kCGImageAlphaLast);
    std::optional<std::vector<std::uint8_t>> png = zkv::imageio::encodePNG(image);
    CGImageRelease(image);
    std::ofstream file(argv[1], std::ios::binary);
    if (!png ||
        !file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
