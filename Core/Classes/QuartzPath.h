// Turns a drawing-kit path into a new Core Graphics path with the same elements, for the shape
// layers. The caller owns the result (CGPathRelease once a layer holds it).
#pragma once

#include "platform/appkit/NSBezierPath.h"
#include "platform/cg/CGPath.h"

namespace zkv {

CGMutablePathRef quartzPath(const NSBezierPath& path);

} // namespace zkv
