/*
 * Builds colours through make, which clamps every component to 0…1 and tags the space; grays
 * repeat the white value in all three channels. The Core Graphics colour is made lazily on the
 * first CGColor call and released in the destructor. set, setFill and setStroke write the
 * components into whatever context is current, and do nothing when there is none.
 */
#include "platform/appkit/NSColor.h"

#include "platform/appkit/NSGraphicsContext.h"

#include <algorithm>

std::shared_ptr<NSColor> NSColor::make(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha, Space space) {
    // Out-of-range values are pinned: 1.4 becomes 1 and -0.2 becomes 0.
    auto clamp = [](CGFloat v) {
        return std::clamp(v, 0.0, 1.0);
    };
    return construct<NSColor>(zkv::RGBA{clamp(red), clamp(green), clamp(blue), clamp(alpha)}, space);
}

std::shared_ptr<NSColor> NSColor::whiteColor() {
    return colorWithWhiteAlpha(1, 1);
}

std::shared_ptr<NSColor> NSColor::blackColor() {
    return colorWithWhiteAlpha(0, 1);
}

std::shared_ptr<NSColor> NSColor::grayColor() {
    return colorWithWhiteAlpha(0.5, 1);
}

std::shared_ptr<NSColor> NSColor::lightGrayColor() {
    // 2.0 / 3 keeps the division in floating point; 2 / 3 would be the integer 0.
    return colorWithWhiteAlpha(2.0 / 3, 1);
}

std::shared_ptr<NSColor> NSColor::darkGrayColor() {
    return colorWithWhiteAlpha(1.0 / 3, 1);
}

std::shared_ptr<NSColor> NSColor::clearColor() {
    return colorWithWhiteAlpha(0, 0);
}

std::shared_ptr<NSColor> NSColor::blueColor() {
    return colorWithRedGreenBlueAlpha(0, 0, 1, 1);
}

std::shared_ptr<NSColor> NSColor::colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                             CGFloat alpha) {
    return make(red, green, blue, alpha, Space::calibratedRGB);
}

std::shared_ptr<NSColor> NSColor::colorWithDeviceRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                                   CGFloat alpha) {
    return make(red, green, blue, alpha, Space::deviceRGB);
}

std::shared_ptr<NSColor> NSColor::colorWithWhiteAlpha(CGFloat white, CGFloat alpha) {
    return make(white, white, white, alpha, Space::calibratedWhite);
}

NSColor::~NSColor() {
    CGColorRelease(cgColor_);
}

CGColorRef NSColor::CGColor() const {
    // Made once from the clamped components, whatever the space. Later calls return the same
    // reference, which stays owned by this colour.
    if (cgColor_ == nullptr) {
        cgColor_ = CGColorCreateGenericRGB(rgba_.red, rgba_.green, rgba_.blue, rgba_.alpha);
    }
    return cgColor_;
}

// Sets both fill and stroke, each looking up the current context.
void NSColor::set() const {
    setFill();
    setStroke();
}

void NSColor::setFill() const {
    if (std::shared_ptr<NSGraphicsContext> context = NSGraphicsContext::currentContext()) {
        context->setFillColor(rgba_);
    }
}

void NSColor::setStroke() const {
    if (std::shared_ptr<NSGraphicsContext> context = NSGraphicsContext::currentContext()) {
        context->setStrokeColor(rgba_);
    }
}
