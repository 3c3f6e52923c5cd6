// A shadow cast under what is drawn after set(): colour, offset (y up) and blur radius.
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSGeometry.h"

#include <memory>

class NSShadow final : public NSObject {
public:
    static std::shared_ptr<NSShadow> shadow();

    // Black at a third opacity until set.
    const std::shared_ptr<NSColor>& shadowColor() const { return color_; }
    void setShadowColor(std::shared_ptr<NSColor> color) { color_ = std::move(color); }
    NSSize shadowOffset() const { return offset_; }
    void setShadowOffset(NSSize offset) { offset_ = offset; }
    CGFloat shadowBlurRadius() const { return blurRadius_; }
    void setShadowBlurRadius(CGFloat radius) { blurRadius_ = radius; }

    // Makes it the current context's shadow until the graphics state is restored.
    void set() const;

private:
    friend class NSObject;
    NSShadow() : color_(NSColor::colorWithWhiteAlpha(0, 1.0 / 3)) {}

    std::shared_ptr<NSColor> color_;
    NSSize offset_ = NSZeroSize;
    CGFloat blurRadius_ = 0;
};
