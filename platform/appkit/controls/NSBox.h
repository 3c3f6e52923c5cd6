// A box: a rectangle, optionally rounded, filled and bordered, drawn behind its subviews.
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSView.h"

enum NSBoxType : int {
    NSBoxPrimary = 0,
    NSBoxSeparator = 2,
    NSBoxCustom = 4,
};

class NSBox final : public NSView {
public:
    static std::shared_ptr<NSBox> initWithFrame(NSRect frame);
    // The view keys, "boxType", "fillColor", "borderColor", "borderWidth", "cornerRadius" and
    // "transparent".
    static std::shared_ptr<NSBox> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    NSBoxType boxType() const { return boxType_; }
    // Clear until set.
    const std::shared_ptr<NSColor>& fillColor() const { return fillColor_; }
    void setFillColor(const std::shared_ptr<NSColor>& color);
    const std::shared_ptr<NSColor>& borderColor() const { return borderColor_; }
    void setBorderColor(const std::shared_ptr<NSColor>& color);
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width);
    CGFloat cornerRadius() const { return cornerRadius_; }

    void drawRect(NSRect dirtyRect) override;

private:
    friend class NSObject;
    explicit NSBox(NSRect frame) : NSView(frame) {}
    explicit NSBox(const std::shared_ptr<NSCoder>& coder);

    NSBoxType boxType_ = NSBoxPrimary;
    std::shared_ptr<NSColor> fillColor_ = NSColor::clearColor();
    std::shared_ptr<NSColor> borderColor_ = NSColor::colorWithWhiteAlpha(0, 0.2);
    CGFloat borderWidth_ = 1;
    CGFloat cornerRadius_ = 0;
    bool transparent_ = false;
};
