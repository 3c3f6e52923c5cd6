// The exact pixel mappings: translations, flips and quarter turns at 1:1, found in an affine transform.
#pragma once

#include "platform/cg/CGGeometry.h"
#include "platform/cg/PixelBuffers.h"

#include <cstdint>
#include <optional>

namespace zkv::cg {

// Canvas pixel (X, Y) takes source pixel (u, v), both counted from the top left:
//     u = ux·X + uy·Y + u0,  v = vx·X + vy·Y + v0,
// where (ux, uy, vx, vy) is a signed permutation: each of u and v follows exactly one of X and Y.
struct AxisMap {
    int ux = 1;
    int uy = 0;
    int vx = 0;
    int vy = 1;
    std::int64_t u0 = 0;
    std::int64_t v0 = 0;

    bool swapsAxes() const { return ux == 0; }
    std::int64_t u(std::int64_t x, std::int64_t y) const { return ux * x + uy * y + u0; }
    std::int64_t v(std::int64_t x, std::int64_t y) const { return vx * x + vy * y + v0; }
};

// Rounds every entry that lies within a hair of a whole number to it: a transform built from quarter turns
// carries cosines like 6.1e-17 and sums like 1511.9999999999998 that must not move a pixel.
CGAffineTransform snapToIntegers(CGAffineTransform t);

// The exact mapping of a transform from source pixel corners to canvas pixel corners (both y down), when
// its snapped form is a signed permutation with a whole translation of at most 2^40; otherwise none.
std::optional<AxisMap> axisMapFromTransform(CGAffineTransform sourceToCanvas);

// The canvas pixels whose source pixel lies inside a sourceWidth × sourceHeight source; none when empty.
std::optional<PixelRegion> coveredRegion(const AxisMap& map, std::size_t sourceWidth,
                                         std::size_t sourceHeight, std::size_t canvasWidth,
                                         std::size_t canvasHeight);

} // namespace zkv::cg
