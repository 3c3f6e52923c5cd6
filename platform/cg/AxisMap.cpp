/*
 * Recognises transforms that move whole pixels without resampling and turns them into integer maps
 * from canvas pixels back to source pixels. axisMapFromTransform snaps the transform and accepts
 * only signed permutations with whole translations. It then inverts the transform and samples the
 * source at canvas pixel centres. coveredRegion then works out, for each canvas axis, which
 * coordinates land inside the source; that is the region the drawing functions must stay within.
 */
#include "platform/cg/AxisMap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zkv::cg {

namespace {

// A value within 1e-7 of a whole number is taken as that number.
constexpr double snapTolerance = 1e-7;
constexpr double largestTranslation = 1099511627776.0; // 2^40

double snapped(double value) {
    const double whole = std::round(value);
    return std::fabs(value - whole) < snapTolerance ? whole : value;
}

bool isUnit(double value) {
    return value == 1 || value == -1;
}

// NaN and infinities fail these tests, so such transforms give no map.
bool isWhole(double value) {
    return std::fabs(value) <= largestTranslation && value == std::floor(value);
}

struct Interval {
    std::int64_t first; // inclusive
    std::int64_t end;   // exclusive
};

// The canvas coordinates c for which step·c + offset lies in [0, size), step being ±1.
Interval solve(int step, std::int64_t offset, std::size_t size) {
    const auto count = static_cast<std::int64_t>(size);
    if (step == 1) {
        // For step 1, c + offset in [0, size) gives c in [−offset, size − offset).
        return Interval{-offset, count - offset};
    }
    // For step −1, offset − c in [0, size) gives c in [offset − size + 1, offset + 1); for
    // example, offset 9 and size 10 give [0, 10).
    return Interval{offset - count + 1, offset + 1};
}

std::optional<std::pair<std::size_t, std::size_t>> clamp(Interval interval, std::size_t canvasSize) {
    const std::int64_t first = std::max<std::int64_t>(interval.first, 0);
    // Intersects the interval with [0, canvasSize) and returns the first coordinate and the count.
    const std::int64_t end = std::min<std::int64_t>(interval.end, static_cast<std::int64_t>(canvasSize));
    if (end <= first) {
        return std::nullopt;
    }
    return std::pair{static_cast<std::size_t>(first), static_cast<std::size_t>(end - first)};
}

} // namespace

CGAffineTransform snapToIntegers(CGAffineTransform t) {
    return CGAffineTransform{snapped(t.a), snapped(t.b),  snapped(t.c),
                             snapped(t.d), snapped(t.tx), snapped(t.ty)};
}

std::optional<AxisMap> axisMapFromTransform(CGAffineTransform sourceToCanvas) {
    const CGAffineTransform t = snapToIntegers(sourceToCanvas);
    // straight covers the identity and the flips; turned covers quarter turns and transposes.
    const bool straight = isUnit(t.a) && t.b == 0 && t.c == 0 && isUnit(t.d);
    const bool turned = t.a == 0 && isUnit(t.b) && isUnit(t.c) && t.d == 0;
    if (!(straight || turned) || !isWhole(t.tx) || !isWhole(t.ty)) {
        return std::nullopt;
    }
    // A signed permutation with a whole translation inverts exactly.
    const CGAffineTransform inverse = CGAffineTransformInvert(t);
    AxisMap map;
    // CGAffineTransform maps x' = a·x + c·y + tx and y' = b·x + d·y + ty, so u takes the
    // coefficients a and c, and v takes b and d.
    map.ux = static_cast<int>(inverse.a);
    map.uy = static_cast<int>(inverse.c);
    map.vx = static_cast<int>(inverse.b);
    map.vy = static_cast<int>(inverse.d);
    // The source pixel holding the centre of canvas pixel (0, 0).
    map.u0 = static_cast<std::int64_t>(std::floor(0.5 * inverse.a + 0.5 * inverse.c + inverse.tx));
    map.v0 = static_cast<std::int64_t>(std::floor(0.5 * inverse.b + 0.5 * inverse.d + inverse.ty));
    return map;
}

std::optional<PixelRegion> coveredRegion(const AxisMap& map, std::size_t sourceWidth,
                                         std::size_t sourceHeight, std::size_t canvasWidth,
                                         std::size_t canvasHeight) {
    // When the axes swap, canvas X drives v over the source's height and canvas Y drives u over
    // its width.
    const Interval xs =
        map.swapsAxes() ? solve(map.vx, map.v0, sourceHeight) : solve(map.ux, map.u0, sourceWidth);
    const Interval ys =
        map.swapsAxes() ? solve(map.uy, map.u0, sourceWidth) : solve(map.vy, map.v0, sourceHeight);
    const auto columns = clamp(xs, canvasWidth);
    const auto rows = clamp(ys, canvasHeight);
    if (!columns || !rows) {
        return std::nullopt;
    }
    return PixelRegion{columns->first, rows->first, columns->second, rows->second};
}

} // namespace zkv::cg
