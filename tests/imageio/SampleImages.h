// Small pictures made on the fly for the image tests, and ways to compare them.
#pragma once

#include "platform/cg/ImagePixels.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace zkv::samples {

// Smooth colours with a sharp step in brightness: what a photo looks like to a JPEG encoder.
inline std::vector<std::uint8_t> photoLike(std::size_t width, std::size_t height) {
    std::vector<std::uint8_t> rgb(width * height * 3);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(y * width + x) * 3];
            const std::size_t step = x < width / 2 ? 0 : 60;
            p[0] = static_cast<std::uint8_t>(x * 150 / width + step);
            p[1] = static_cast<std::uint8_t>(y * 150 / height + step);
            p[2] = static_cast<std::uint8_t>((x + y) * 150 / (width + height) + step);
        }
    }
    return rgb;
}

// No two neighbours alike, every value used: any change to a pixel shows.
inline std::vector<std::uint8_t> noisy(std::size_t width, std::size_t height, std::size_t channels) {
    std::vector<std::uint8_t> bytes(width * height * channels);
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

inline CGImageRef rgbImage(std::vector<std::uint8_t> rgb, std::size_t width, std::size_t height) {
    return zkv::cg::createImage(std::move(rgb), width, height, kCGImageAlphaNone);
}

// Peak signal-to-noise ratio over the colour channels of two straight RGBA pictures of one size.
inline double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double squares = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (i % 4 == 3) {
            continue;
        }
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        squares += d * d;
        ++count;
    }
    return squares == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(count)));
}

} // namespace zkv::samples
