// Core Graphics colours: an immutable RGBA colour, components from 0 to 1, not premultiplied.
//
//     CGColorRef blue = CGColorCreateGenericRGB(8 / 255.0, 116 / 255.0, 1.0, 1.0);
//     layer->setStrokeColor(blue);
//     CGColorRelease(blue);
#pragma once

#include "platform/cg/CGGeometry.h"

#include <cstddef>

struct CGColor;
using CGColorRef = const CGColor*;

// One reference to the caller. Components are clamped to 0…1.
CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
// Both accept null; retain returns its argument.
CGColorRef CGColorRetain(CGColorRef color);
void CGColorRelease(CGColorRef color);

// The four components (red, green, blue, alpha), valid while the colour lives.
const CGFloat* CGColorGetComponents(CGColorRef color);
// Equal when both are null or their components are equal.
bool CGColorEqualToColor(CGColorRef color1, CGColorRef color2);
