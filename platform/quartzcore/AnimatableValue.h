// The values a layer or view property can take while it animates, and their interpolation.
#pragma once

#include "platform/cg/CGColor.h"
#include "platform/cg/CGGeometry.h"

#include <variant>

namespace zkv {

// A colour as drawn: straight (not premultiplied) components from 0 to 1.
struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    // No colour (null) draws as nothing: transparent black.
    static RGBA fromCGColor(CGColorRef color);
    bool operator==(const RGBA&) const = default;
};

using AnimatableValue = std::variant<double, CGPoint, CGSize, CGRect, RGBA>;

// The value a share t (0 at from, 1 at to) of the way; values of different kinds jump at the end.
AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t);

// The value as a number, point or colour; a value of another kind gives the fallback.
double asNumber(const AnimatableValue& value, double fallback = 0);
CGPoint asPoint(const AnimatableValue& value, CGPoint fallback = CGPointZero);
CGRect asRect(const AnimatableValue& value, CGRect fallback = CGRectZero);
RGBA asColor(const AnimatableValue& value, RGBA fallback = RGBA{});

} // namespace zkv
