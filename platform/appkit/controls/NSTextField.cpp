/*
 * Shows a text field's string drawn as an attributed string, optionally over a filled background.
 * The plain string always lives in the control's cell. An attributed string, when one is set, is
 * kept beside it and wins when drawing. Setting a plain string drops the attributed one.
 */
#include "platform/appkit/controls/NSTextField.h"

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/nib/ViewArchive.h"
#include "platform/appkit/text/NSMutableParagraphStyle.h"

std::shared_ptr<NSTextField> NSTextField::initWithFrame(NSRect frame) {
    return construct<NSTextField>(frame);
}

std::shared_ptr<NSTextField> NSTextField::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<NSTextField>(coder);
}

NSTextField::NSTextField(const std::shared_ptr<NSCoder>& coder)
    : NSControl(coder, NSCell::initWithCoder(coder)) {
    if (coder->containsValueForKey("stringValue")) {
        cell()->setStringValue(coder->decodeStringForKey("stringValue"));
    }
    // Colours missing from the archive leave the black text and white background defaults in
    // place.
    if (auto color = zkv::decodeColor(*coder, "textColor")) {
        textColor_ = color;
    }
    if (auto color = zkv::decodeColor(*coder, "backgroundColor")) {
        backgroundColor_ = color;
    }
    drawsBackground_ = coder->decodeBoolForKey("drawsBackground");
}

void NSTextField::setStringValue(const std::string& value) {
    // Clearing first means attributedStringValue() rebuilds its result from the new plain string.
    attributed_.reset();
    NSControl::setStringValue(value);
    setNeedsDisplay(true);
}

std::shared_ptr<NSAttributedString> NSTextField::attributedStringValue() const {
    if (attributed_) {
        return attributed_;
    }
    // With nothing set, a fresh string is built on each call from the field's alignment, line
    // break mode and text colour; the font goes in only when one is set.
    auto style = NSMutableParagraphStyle::paragraphStyle();
    style->setAlignment(alignment());
    style->setLineBreakMode(lineBreakMode());
    NSAttributes attributes{{std::string(NSParagraphStyleAttributeName), style},
                            {std::string(NSForegroundColorAttributeName), textColor_}};
    if (font()) {
        attributes.emplace(NSFontAttributeName, font());
    }
    return NSAttributedString::initWithStringAttributes(stringValue(), std::move(attributes));
}

void NSTextField::setAttributedStringValue(const std::shared_ptr<NSAttributedString>& value) {
    // A null value leaves an empty plain string.
    NSControl::setStringValue(value ? value->string() : std::string());
    attributed_ = value;
    setNeedsDisplay(true);
}

void NSTextField::drawRect(NSRect) {
    // The background is filled before the text so the text lies on top. The text rect is the
    // bounds inset 2 points on each side, so a width of 100 gives 96 starting at x = 2.
    if (drawsBackground_) {
        backgroundColor_->setFill();
        NSBezierPath::bezierPathWithRect(bounds())->fill();
    }
    // The original's labels keep their text two points in from either side.
    attributedStringValue()->drawInRect(CGRectInset(bounds(), 2, 0));
}
