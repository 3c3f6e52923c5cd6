/*
 * Hands the conversion to NSBezierPath::copyCGPath; the copy belongs to the caller.
 */
#include "Core/Classes/QuartzPath.h"

namespace zkv {

CGMutablePathRef quartzPath(const NSBezierPath& source) {
    return source.copyCGPath();
}

} // namespace zkv
