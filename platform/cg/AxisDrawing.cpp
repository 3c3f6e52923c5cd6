/*
 * Copies or composites source pixels onto the canvas for maps that are translations, flips or
 * quarter turns. Each canvas row is walked as a run of source pixels that lie a fixed byte stride
 * apart. drawAxisMap picks blit, flip or quarterTurn for each band and splits large regions into
 * bands of rows drawn on the global queue. Every path requires the region to lie inside
 * coveredRegion, which is checked only by assertions. drawAxisMapReference does the same work
 * pixel by pixel from the map's formula, for comparison.
 */
#include "platform/cg/AxisDrawing.h"

#include "platform/dispatch/dispatch.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace zkv::cg {

namespace {

// Square blocks of canvas pixels that a quarter turn fills one after another, so that the source columns
// it walks stay in the cache.
constexpr std::size_t turnBlock = 32;

// Regions of at least this many pixels are drawn in bands of rows on the pool's threads at once.
constexpr std::size_t parallelFrom = std::size_t{1} << 18;
// parallelFrom is 2^18 = 262144 pixels (for example 512 × 512); each band is 64 rows, and the last
// one may be shorter.
constexpr std::size_t bandRows = 64;

// Called only inside assertions, hence maybe_unused for builds where assert expands to nothing; an
// empty region counts as covered even when the map covers nothing.
[[maybe_unused]] bool isCovered(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map,
                                PixelRegion region) {
    if (region.width == 0 || region.height == 0) {
        return true;
    }
    const auto covered = coveredRegion(map, source.width, source.height, canvas.width, canvas.height);
    return covered && region.x >= covered->x && region.y >= covered->y &&
           region.x + region.width <= covered->x + covered->width &&
           region.y + region.height <= covered->y + covered->height;
}

const std::uint8_t* sourcePixel(const SourcePixels& source, const AxisMap& map, std::size_t x,
                                std::size_t y) {
    const auto cx = static_cast<std::int64_t>(x);
    const auto cy = static_cast<std::int64_t>(y);
    // Relies on (x, y) lying in the covered region, where u and v are non-negative and inside the
    // source.
    return source.pixel(static_cast<std::size_t>(map.u(cx, cy)), static_cast<std::size_t>(map.v(cx, cy)));
}

// count canvas pixels from (x, y) to the right, whose source pixels lie step bytes apart.
void drawRun(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map, std::size_t x,
             std::size_t y, std::size_t count, std::ptrdiff_t step, Compositing compositing,
             std::vector<std::uint8_t>& scratch) {
    const std::uint8_t* first = sourcePixel(source, map, x, y);
    std::uint8_t* out = canvas.pixel(x, y);
    // Copy converts straight into the canvas; the other modes convert into scratch first and then
    // composite onto the canvas pixels.
    if (compositing == Compositing::Copy) {
        readPremultipliedRun(source.format, first, step, count, out);
        return;
    }
    // The scratch buffer is shared across runs and holds 4 bytes per pixel, so it reallocates only
    // when a run is longer than any before it.
    scratch.resize(count * 4);
    readPremultipliedRun(source.format, first, step, count, scratch.data());
    compositeRun(scratch.data(), out, count, compositing);
}

void drawRows(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map, PixelRegion region,
              Compositing compositing) {
    assert(!map.swapsAxes() && isCovered(source, canvas, map, region));
    // With uy = 0, a canvas row reads a single source row; ux = ±1 steps one source pixel right or
    // left per canvas pixel.
    const std::ptrdiff_t step = map.ux * static_cast<std::ptrdiff_t>(bytesPerPixel(source.format));
    std::vector<std::uint8_t> scratch;
    for (std::size_t y = region.y; y < region.y + region.height; ++y) {
        drawRun(source, canvas, map, region.x, y, region.width, step, compositing, scratch);
    }
}

} // namespace

void blit(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map, PixelRegion region,
          Compositing compositing) {
    assert(map.ux == 1);
    drawRows(source, canvas, map, region, compositing);
}

void flip(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map, PixelRegion region,
          Compositing compositing) {
    assert(map.ux == -1);
    drawRows(source, canvas, map, region, compositing);
}

namespace {

// A copy of premultiplied pixels: whole 32-bit pixels moved, nothing converted.
void transposeBlock(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map, std::size_t x,
                    std::size_t y, std::size_t columns, std::size_t rows, std::ptrdiff_t step) {
    for (std::size_t row = y; row < y + rows; ++row) {
        const std::uint8_t* from = sourcePixel(source, map, x, row);
        std::uint8_t* out = canvas.pixel(x, row);
        // Consecutive canvas pixels in a row lie step bytes apart in the source, that is one
        // source row up or down.
        for (std::size_t i = 0; i < columns; ++i, from += step, out += 4) {
            std::memcpy(out, from, 4);
        }
    }
}

} // namespace

void quarterTurn(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map,
                 PixelRegion region, Compositing compositing) {
    assert(map.swapsAxes() && isCovered(source, canvas, map, region));
    // Along a canvas row the source walks down (or up) one of its columns.
    const std::ptrdiff_t step = map.vx * static_cast<std::ptrdiff_t>(source.bytesPerRow);
    // The fast path needs a premultiplied RGBA source and plain copying, because transposeBlock
    // moves the bytes unconverted.
    if (compositing == Compositing::Copy && source.format == PixelFormat::RGBAPremultiplied) {
        // Walks 32 × 32 blocks: the 32 canvas rows of a block read the same 32 source rows, each
        // from a neighbouring column, so those rows stay in cache.
        for (std::size_t blockY = 0; blockY < region.height; blockY += turnBlock) {
            // Blocks at the right and bottom edges are cut to what remains of the region.
            const std::size_t rows = std::min(turnBlock, region.height - blockY);
            for (std::size_t blockX = 0; blockX < region.width; blockX += turnBlock) {
                transposeBlock(source, canvas, map, region.x + blockX, region.y + blockY,
                               std::min(turnBlock, region.width - blockX), rows, step);
            }
        }
        return;
    }
    // Other formats and modes go through drawRun in the same block order, with one short run per
    // canvas row of each block.
    std::vector<std::uint8_t> scratch;
    for (std::size_t blockY = 0; blockY < region.height; blockY += turnBlock) {
        const std::size_t rows = std::min(turnBlock, region.height - blockY);
        for (std::size_t blockX = 0; blockX < region.width; blockX += turnBlock) {
            const std::size_t columns = std::min(turnBlock, region.width - blockX);
            for (std::size_t y = region.y + blockY; y < region.y + blockY + rows; ++y) {
                drawRun(source, canvas, map, region.x + blockX, y, columns, step, compositing, scratch);
            }
        }
    }
}

namespace {

void drawBand(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map, PixelRegion region,
              Compositing compositing) {
    // swapsAxes is checked first; its ux is 0, so the ux test would otherwise send it to flip.
    if (map.swapsAxes()) {
        quarterTurn(source, canvas, map, region, compositing);
    } else if (map.ux == 1) {
        blit(source, canvas, map, region, compositing);
    } else {
        flip(source, canvas, map, region, compositing);
    }
}

} // namespace

// Every canvas row depends on its own source pixels only, so bands of rows are drawn independently.
void drawAxisMap(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map,
                 PixelRegion region, Compositing compositing) {
    // Small regions, and regions too short for two bands, are drawn on the calling thread.
    if (region.width * region.height < parallelFrom || region.height < 2 * bandRows) {
        drawBand(source, canvas, map, region, compositing);
        return;
    }
    // Rounds up: 1000 rows give 16 bands, the last of them 1000 − 960 = 40 rows.
    const std::size_t bands = (region.height + bandRows - 1) / bandRows;
    // dispatch_apply returns only after every band is drawn, so the captured references outlive
    // the work; bands cover disjoint canvas rows.
    dispatch_apply(bands, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&](std::size_t index) {
        PixelRegion band = region;
        band.y = region.y + index * bandRows;
        // The last band is cut at the region's bottom.
        band.height = std::min(bandRows, region.y + region.height - band.y);
        drawBand(source, canvas, map, band, compositing);
    });
}

void drawAxisMapReference(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map,
                          PixelRegion region, Compositing compositing) {
    for (std::size_t y = region.y; y < region.y + region.height; ++y) {
        for (std::size_t x = region.x; x < region.x + region.width; ++x) {
            const auto u = map.u(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
            const auto v = map.v(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
            // Unlike the fast paths, this checks every pixel against the source bounds in builds
            // with assertions.
            assert(u >= 0 && v >= 0 && static_cast<std::size_t>(u) < source.width &&
                   static_cast<std::size_t>(v) < source.height);
            // Each pixel is fetched into 4 premultiplied bytes and composited on its own.
            std::uint8_t pixel[4] = {};
            fetchPremultiplied(source.format,
                               source.pixel(static_cast<std::size_t>(u), static_cast<std::size_t>(v)), pixel);
            compositePixel(pixel, canvas.pixel(x, y), compositing);
        }
    }
}

} // namespace zkv::cg
