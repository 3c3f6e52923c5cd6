/*
 * Holds a shape layer's drawing state. The path swaps without animation. Colours and numbers go
 * through two helpers that skip unchanged values, read the value shown just before the change and
 * give it to didChange, so an implicit animation starts from what was on screen. modelValue and
 * animatesKeyPath answer for the five shape key paths and pass every other one to CALayer.
 */
#include "platform/quartzcore/CAShapeLayer.h"

std::shared_ptr<CAShapeLayer> CAShapeLayer::layer() {
    return construct<CAShapeLayer>();
}

// Fill starts as a retained opaque black; stroke stays null.
CAShapeLayer::CAShapeLayer() : fillColor_(CGColorCreateGenericRGB(0, 0, 0, 1)) {
}

CAShapeLayer::~CAShapeLayer() {
    // Releases the three references the setters retained.
    CGPathRelease(path_);
    CGColorRelease(fillColor_);
    CGColorRelease(strokeColor_);
}

void CAShapeLayer::setPath(CGPathRef path) {
    if (path == path_) {
        return;
    }
    CGPathRetain(path);
    CGPathRelease(path_);
    path_ = path;
    // A new path redraws at once and never animates.
    didChangeAtOnce();
}

void CAShapeLayer::setFillColor(CGColorRef color) {
    setColor(fillColor_, color, "fillColor");
}

void CAShapeLayer::setStrokeColor(CGColorRef color) {
    setColor(strokeColor_, color, "strokeColor");
}

void CAShapeLayer::setLineWidth(CGFloat width) {
    setNumber(lineWidth_, width, "lineWidth");
}

void CAShapeLayer::setStrokeStart(CGFloat start) {
    setNumber(strokeStart_, start, "strokeStart");
}

void CAShapeLayer::setStrokeEnd(CGFloat end) {
    setNumber(strokeEnd_, end, "strokeEnd");
}

zkv::AnimatableValue CAShapeLayer::modelValue(std::string_view keyPath) const {
    if (keyPath == "fillColor") {
        // Colours are given as RGBA values so that animations can interpolate them.
        return zkv::RGBA::fromCGColor(fillColor_);
    }
    if (keyPath == "strokeColor") {
        return zkv::RGBA::fromCGColor(strokeColor_);
    }
    if (keyPath == "lineWidth") {
        return lineWidth_;
    }
    if (keyPath == "strokeStart") {
        return strokeStart_;
    }
    if (keyPath == "strokeEnd") {
        return strokeEnd_;
    }
    return CALayer::modelValue(keyPath);
}

bool CAShapeLayer::animatesKeyPath(std::string_view keyPath) const {
    return keyPath == "fillColor" || keyPath == "strokeColor" || keyPath == "lineWidth" ||
           keyPath == "strokeStart" || keyPath == "strokeEnd" || CALayer::animatesKeyPath(keyPath);
}

void CAShapeLayer::setColor(CGColorRef& field, CGColorRef color, std::string_view keyPath) {
    // Compared by colour, not by pointer: an equal colour in another object keeps the old
    // reference and changes nothing.
    if (CGColorEqualToColor(color, field)) {
        return;
    }
    // Read before the field changes: if an animation is running, the new one starts from its value
    // on screen, not from the old model value.
    zkv::AnimatableValue before = presentationValue(keyPath, CACurrentMediaTime());
    CGColorRetain(color);
    CGColorRelease(field);
    field = color;
    didChange(keyPath, before);
}

void CAShapeLayer::setNumber(CGFloat& field, CGFloat value, std::string_view keyPath) {
    // An exact comparison: any difference, however small, counts as a change.
    if (value == field) {
        return;
    }
    zkv::AnimatableValue before = presentationValue(keyPath, CACurrentMediaTime());
    field = value;
    didChange(keyPath, before);
}
