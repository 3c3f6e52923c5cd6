/*
 * Reference-counted RGBA colours. Their components are clamped when the colour is made, read
 * through a pointer into the object and compared one by one.
 */
#include "platform/cg/CGColor.h"

#include "platform/cg/RefCounted.h"

#include <algorithm>

struct CGColor final : zkv::cg::RefCounted {
    // Starts as opaque black, but creation overwrites all four components.
    CGFloat components[4] = {0, 0, 0, 1};
};

CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    auto* color = new CGColor;
    const CGFloat values[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i) {
        // NaN becomes 0 rather than a colour that compares unequal to itself.
        color->components[i] = values[i] > 0 ? std::min(values[i], 1.0) : 0.0;
    }
    return color;
}

CGColorRef CGColorRetain(CGColorRef color) {
    return zkv::cg::retainRef(color);
}

void CGColorRelease(CGColorRef color) {
    zkv::cg::releaseRef(color);
}

const CGFloat* CGColorGetComponents(CGColorRef color) {
    return color == nullptr ? nullptr : color->components;
}

bool CGColorEqualToColor(CGColorRef color1, CGColorRef color2) {
    if (color1 == nullptr || color2 == nullptr) {
        return color1 == color2;
    }
    // Exact floating-point comparison. Clamping at creation keeps NaN out, so equal colours always
    // compare equal.
    return std::equal(color1->components, color1->components + 4, color2->components);
}
