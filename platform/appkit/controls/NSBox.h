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
    // The view keys, "boxType", "fillColor", "borderColor", "borderWidth", "cornerRadius" and
    // "transparent".
    static std::shared_ptr<NSBox> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    void drawRect(NSRect dirtyRect) override;

private:
    friend class NSObject;
    explicit NSBox(const std::shared_ptr<NSCoder>& coder);

    NSBoxType boxType_ = NSBoxPrimary;
    // Clear unless the archive gives one.
    std::shared_ptr<NSColor> fillColor_ = NSColor::clearColor();
    std::shared_ptr<NSColor> borderColor_ = NSColor::colorWithWhiteAlpha(0, 0.2);
    CGFloat borderWidth_ = 1;
    CGFloat cornerRadius_ = 0;
    bool transparent_ = false;
};
