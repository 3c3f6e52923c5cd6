// Measuring and cutting paths: what a shape layer needs to stroke only the share of its path
// between strokeStart and strokeEnd.
#pragma once

#include "platform/appkit/Painter.h"
#include "platform/cg/CGPath.h"

namespace zkv {

// The path's elements; quadratic curves become the equal cubic ones. Null gives none.
PathElements pathElementsOf(CGPathRef path);
// The length of every line and curve, closing lines included.
double pathLength(const PathElements& path);
// The part between the shares `start` and `end` (0…1) of the length, as open sub-paths; the
// whole path when the range covers it, nothing when it is empty.
PathElements trimPath(const PathElements& path, double start, double end);
// The box of every point, control points included; CGRectZero for no points.
CGRect pathBoundingBox(const PathElements& path);

} // namespace zkv
