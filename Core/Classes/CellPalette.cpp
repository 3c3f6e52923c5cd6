/*
 * Supplies the cells' default palette. Plain entries come from named system colours, both strokes
 * from one half-transparent dark grey, and the gradients from a device-colour helper at 0.6 alpha.
 */
#include "Core/Classes/CellPalette.h"

namespace zkv::cellPalette {

namespace {

// Red and green take one value and blue its own. For example, (0.251, 0.255) gives red = green =
// 0.251 and blue = 0.255 at the start colour.
std::shared_ptr<NSGradient> deviceGradient(CGFloat from, CGFloat fromBlue, CGFloat to, CGFloat toBlue) {
    return NSGradient::initWithStartingColorEndingColor(
        NSColor::colorWithDeviceRedGreenBlueAlpha(from, from, fromBlue, 0.6),
        NSColor::colorWithDeviceRedGreenBlueAlpha(to, to, toBlue, 0.6));
}

// Both stroke colours share this one value: 0.141 grey at alpha 0.5.
std::shared_ptr<NSColor> darkGrey() {
    return NSColor::colorWithDeviceRedGreenBlueAlpha(0.141, 0.141, 0.141, 0.5);
}

} // namespace

std::shared_ptr<NSColor> textColor() {
    return NSColor::whiteColor();
}

std::shared_ptr<NSColor> buttonColor() {
    return NSColor::grayColor();
}

CGFloat borderWidth() {
    return 1.0;
}

std::shared_ptr<NSColor> borderColor() {
    return NSColor::grayColor();
}

std::shared_ptr<NSColor> selectionTextActiveColor() {
    return NSColor::whiteColor();
}

std::shared_ptr<NSColor> selectionTextInActiveColor() {
    return NSColor::whiteColor();
}

std::shared_ptr<NSColor> disabledTextColor() {
    return NSColor::colorWithDeviceRedGreenBlueAlpha(1.0, 1.0, 1.0, 0.0);
}

std::shared_ptr<NSColor> strokeColor() {
    return darkGrey();
}

std::shared_ptr<NSColor> darkStrokeColor() {
    return darkGrey();
}

// Runs from about 0.251 grey at the start down to 0.118 at the end.
std::shared_ptr<NSGradient> pushedGradien() {
    return deviceGradient(0.251, 0.255, 0.118, 0.118);
}

std::shared_ptr<NSGradient> hightlightGradien() {
    return deviceGradient(0.451, 0.455, 0.318, 0.318);
}

// Normal and pushed draw alike, because this returns the same gradient as pushedGradien.
std::shared_ptr<NSGradient> normarGradient() {
    return pushedGradien();
}

std::shared_ptr<NSGradient> zkvBtnGradient() {
    // 106/255 ≈ 0.416 for red and green and 108/255 ≈ 0.424 for blue. Unlike the other colours
    // here, it is built with the non-device constructor.
    auto colour = [] {
        return NSColor::colorWithRedGreenBlueAlpha(106 / 255.0, 106 / 255.0, 108 / 255.0, 1.0);
    };
    return NSGradient::initWithStartingColorEndingColor(colour(), colour());
}

std::shared_ptr<NSShadow> dropShadow() {
    auto shadow = NSShadow::shadow();
    shadow->setShadowColor(NSColor::blackColor());
    shadow->setShadowBlurRadius(4.0);
    // The shadow falls one point along negative y with a 4-point blur.
    shadow->setShadowOffset(NSMakeSize(0.0, -1.0));
    return shadow;
}

} // namespace zkv::cellPalette
