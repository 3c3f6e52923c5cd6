// A text field used as a label: its string or attributed string drawn from the top of its
// bounds in its font, colour and alignment. Clicks go on to the next responder.
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/controls/NSControl.h"

class NSTextField final : public NSControl {
public:
    static std::shared_ptr<NSTextField> initWithFrame(NSRect frame);
    // The view keys, NSCell's keys ("stringValue" too), "textColor", "backgroundColor" and
    // "drawsBackground".
    static std::shared_ptr<NSTextField> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // Setting the plain string drops an attributed one.
    void setStringValue(const std::string& value);
    // The attributed string set, or the string in the field's font, colour and alignment.
    std::shared_ptr<NSAttributedString> attributedStringValue() const;
    void setAttributedStringValue(const std::shared_ptr<NSAttributedString>& value);
    // Black until set.
    const std::shared_ptr<NSColor>& textColor() const { return textColor_; }

    void drawRect(NSRect dirtyRect) override;
    void mouseDown(const std::shared_ptr<NSEvent>& event) override { NSResponder::mouseDown(event); }
    void mouseDragged(const std::shared_ptr<NSEvent>& event) override { NSResponder::mouseDragged(event); }
    void mouseUp(const std::shared_ptr<NSEvent>& event) override { NSResponder::mouseUp(event); }

private:
    friend class NSObject;
    explicit NSTextField(NSRect frame) : NSControl(frame, NSCell::initTextCell("")) {}
    explicit NSTextField(const std::shared_ptr<NSCoder>& coder);

    std::shared_ptr<NSAttributedString> attributed_;
    std::shared_ptr<NSColor> textColor_ = NSColor::blackColor();
    std::shared_ptr<NSColor> backgroundColor_ = NSColor::whiteColor();
    bool drawsBackground_ = false;
};
