/*
 * Implements the button cell: construction from a title, an image or an archive; setters that call
 * changed(); button types expressed as highlight and state masks; and drawing. drawWithFrameInView
 * draws the bezel and then chooses the normal or alternate contents from the masks. It lays the
 * image out beside the title and hands each to drawImageWithFrameInView and
 * drawTitleWithFrameInView. Both the bezel and the contents drawing read the masks, so a button
 * type decides which of them reacts to pressing and to the on state.
 */
#include "platform/appkit/controls/NSButtonCell.h"

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/controls/ImageDrawing.h"
#include "platform/appkit/nib/NSBundle.h"
#include "platform/appkit/text/NSMutableAttributedString.h"

#include <algorithm>

NSButtonCell::NSButtonCell(const std::string& title) : NSCell(title) {
    setBordered(true);
    setAlignment(NSTextAlignmentCenter);
}

NSButtonCell::NSButtonCell(const std::shared_ptr<NSImage>& image) : NSButtonCell() {
    setImage(image);
    // This is set after the delegated constructor, so drawing stops after the image and no title
    // is drawn.
    imagePosition_ = NSImageOnly;
}

NSButtonCell::NSButtonCell(const std::shared_ptr<NSCoder>& coder) : NSCell(coder) {
    setBordered(coder->decodeBoolForKey("bordered", true));
    setAlignment(static_cast<NSTextAlignment>(coder->decodeIntForKey("alignment", NSTextAlignmentCenter)));
    alternateTitle_ = coder->decodeStringForKey("alternateTitle");
    if (coder->containsValueForKey("alternateImageName")) {
        alternateImage_ =
            NSBundle::mainBundle()->imageForResource(coder->decodeStringForKey("alternateImageName"));
    }
    // Each decoded value defaults to the member's current value, so a missing key keeps the
    // initialiser's value.
    imagePosition_ =
        static_cast<NSCellImagePosition>(coder->decodeIntForKey("imagePosition", imagePosition_));
    bezelStyle_ = static_cast<NSBezelStyle>(coder->decodeIntForKey("bezelStyle", bezelStyle_));
    // The button type sets both masks first. The "highlightsBy" and "showsStateBy" keys read after
    // it override those masks, and when absent they keep what the type chose.
    if (coder->containsValueForKey("buttonType")) {
        setButtonType(static_cast<NSButtonType>(coder->decodeIntForKey("buttonType")));
    }
    highlightsBy_ = coder->decodeIntForKey("highlightsBy", highlightsBy_);
    showsStateBy_ = coder->decodeIntForKey("showsStateBy", showsStateBy_);
}

std::shared_ptr<NSButtonCell> NSButtonCell::initTextCell(const std::string& title) {
    return construct<NSButtonCell>(title);
}

std::shared_ptr<NSButtonCell> NSButtonCell::initImageCell(const std::shared_ptr<NSImage>& image) {
    return construct<NSButtonCell>(image);
}

std::shared_ptr<NSButtonCell> NSButtonCell::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<NSButtonCell>(coder);
}

void NSButtonCell::setTitle(const std::string& title) {
    // Clearing the attributed title makes the plain title win in attributedTitle and in drawing.
    attributedTitle_.reset();
    NSCell::setTitle(title);
}

std::shared_ptr<NSAttributedString> NSButtonCell::attributedTitle() const {
    return attributedTitle_ ? attributedTitle_ : attributedText(title(), nullptr);
}

void NSButtonCell::setAttributedTitle(const std::shared_ptr<NSAttributedString>& title) {
    // This calls NSCell::setTitle directly, because this class's setTitle would clear the
    // attributed title. A null title leaves an empty plain title.
    NSCell::setTitle(title ? title->string() : std::string());
    attributedTitle_ = title;
    changed();
}

void NSButtonCell::setAlternateTitle(const std::string& title) {
    // changed() is called only when the value differs, unlike the two mask setters below, which
    // always call it.
    if (title != alternateTitle_) {
        alternateTitle_ = title;
        changed();
    }
}

void NSButtonCell::setAlternateImage(const std::shared_ptr<NSImage>& image) {
    if (image != alternateImage_) {
        alternateImage_ = image;
        changed();
    }
}

void NSButtonCell::setImagePosition(NSCellImagePosition position) {
    if (position != imagePosition_) {
        imagePosition_ = position;
        changed();
    }
}

void NSButtonCell::setHighlightsBy(NSCellStyleMask mask) {
    highlightsBy_ = mask;
    changed();
}

void NSButtonCell::setShowsStateBy(NSCellStyleMask mask) {
    showsStateBy_ = mask;
    changed();
}

void NSButtonCell::setButtonType(NSButtonType type) {
    // Each type is a pair of masks: highlightsBy decides what pressing changes, and showsStateBy
    // decides what the on state changes. Gray or background bits darken the bezel, while the
    // contents bit swaps in the alternate title and image. So a toggle shows its alternates when
    // on, while a push-on-push-off button darkens instead.
    switch (type) {
    case NSButtonTypeMomentaryLight:
        highlightsBy_ = NSChangeGrayCellMask | NSChangeBackgroundCellMask;
        showsStateBy_ = NSNoCellMask;
        break;
    case NSButtonTypePushOnPushOff:
        highlightsBy_ = NSPushInCellMask | NSChangeGrayCellMask;
        showsStateBy_ = NSChangeGrayCellMask | NSChangeBackgroundCellMask;
        break;
    case NSButtonTypeToggle:
        highlightsBy_ = NSPushInCellMask | NSContentsCellMask;
        showsStateBy_ = NSContentsCellMask;
        break;
    case NSButtonTypeSwitch:
    case NSButtonTypeRadio:
        highlightsBy_ = NSContentsCellMask;
        showsStateBy_ = NSContentsCellMask;
        break;
    case NSButtonTypeMomentaryChange:
        highlightsBy_ = NSContentsCellMask;
        showsStateBy_ = NSNoCellMask;
        break;
    case NSButtonTypeOnOff:
        highlightsBy_ = NSChangeGrayCellMask | NSChangeBackgroundCellMask;
        showsStateBy_ = NSChangeGrayCellMask | NSChangeBackgroundCellMask;
        break;
    case NSButtonTypeMomentaryPushIn:
        highlightsBy_ = NSPushInCellMask | NSChangeGrayCellMask;
        showsStateBy_ = NSNoCellMask;
        break;
    }
    // A value outside the listed cases keeps the old masks but still calls changed().
    changed();
}

NSSize NSButtonCell::cellSize() const {
    static constexpr CGFloat heights[] = {32, 28, 22};
    NSSize contents = NSCell::cellSize();
    // A control size outside the range from regular to mini falls back to the first height.
    CGFloat height = controlSize() >= NSControlSizeRegular && controlSize() <= NSControlSizeMini
                         ? heights[controlSize()]
                         : heights[0];
    // Bordered cells widen by 24 for the bezel. For example, contents of 60 by 40 give 84 wide and
    // 40 tall, because 40 exceeds every listed height.
    return NSMakeSize(contents.width + (isBordered() ? 24 : 0), std::max(height, contents.height));
}

void NSButtonCell::drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView) {
    if (isBordered()) {
        drawBezelWithFrameInView(cellFrame, controlView);
    }
    NSRect content = isBordered() ? CGRectInset(cellFrame, 6, 3) : cellFrame;
    // The alternates show while pressed or on, when the masks say the contents change.
    bool alternate = (isHighlighted() && (highlightsBy_ & NSContentsCellMask) != 0) ||
                     (state() == NSControlStateValueOn && (showsStateBy_ & NSContentsCellMask) != 0);
    // An alternate is used only when one exists, so an empty alternate title or a null alternate
    // image falls back to the normal one.
    std::shared_ptr<NSImage> picture = alternate && alternateImage_ ? alternateImage_ : image();
    std::string text = alternate && !alternateTitle_.empty() ? alternateTitle_ : title();
    NSRect titleFrame = content;
    if (picture && imagePosition_ != NSNoImage) {
        NSSize size = picture->size();
        NSRect imageFrame = content;
        // With content 100 wide and a 16-wide image on the left, the title starts 20 in and is 80
        // wide. Other positions centre the image over the whole content and leave the title frame
        // unchanged.
        if (imagePosition_ == NSImageLeft) {
            imageFrame.size.width = size.width;
            titleFrame.origin.x += size.width + 4;
            titleFrame.size.width -= size.width + 4;
        } else if (imagePosition_ == NSImageRight) {
            imageFrame.origin.x = CGRectGetMaxX(content) - size.width;
            imageFrame.size.width = size.width;
            titleFrame.size.width -= size.width + 4;
        }
        drawImageWithFrameInView(picture, imageFrame, controlView);
    }
    // An image-only cell stops after its image, as does one with no text to show.
    if (imagePosition_ == NSImageOnly || text.empty()) {
        return;
    }
    // An attributed title set by the application keeps its own colours while the button is enabled.
    bool ownTitle = attributedTitle_ && text == title();
    auto styled = NSMutableAttributedString::initWithAttributedString(
        ownTitle ? *attributedTitle_ : *attributedText(text, nullptr));
    // Otherwise the colour is forced over the whole string: black when enabled, gray when
    // disabled.
    if (!ownTitle || !isEnabled()) {
        std::shared_ptr<NSColor> color = isEnabled() ? NSColor::blackColor() : NSColor::grayColor();
        styled->addAttributeValueRange(NSForegroundColorAttributeName, color,
                                       NSMakeRange(0, styled->length()));
    }
    drawTitleWithFrameInView(styled, titleFrame, controlView);
}

NSRect NSButtonCell::drawTitleWithFrameInView(const std::shared_ptr<NSAttributedString>& title, NSRect frame,
                                              const std::shared_ptr<NSView>&) {
    if (!title || title->length() == 0) {
        return NSRect{frame.origin, NSZeroSize};
    }
    // The text system keeps a line fragment padding on either side, so a left-aligned title does
    // not touch the bezel it sits in; centred titles stay where they were.
    constexpr CGFloat lineFragmentPadding = 2;
    NSSize size = title->size();
    // The title is centred vertically: a 16-high title in a 22-high frame sits 3 below the frame's
    // top. The width never goes below zero.
    NSRect rect = NSMakeRect(frame.origin.x + lineFragmentPadding,
                             frame.origin.y + (frame.size.height - size.height) / 2,
                             std::max<CGFloat>(0, frame.size.width - 2 * lineFragmentPadding), size.height);
    title->drawInRect(rect);
    return rect;
}

void NSButtonCell::drawImageWithFrameInView(const std::shared_ptr<NSImage>& image, NSRect frame,
                                            const std::shared_ptr<NSView>&) {
    if (!image) {
        return;
    }
    NSSize size = image->size();
    // The image keeps its own size and is centred, so a larger image extends past the frame.
    // Disabled cells draw it at half opacity.
    NSRect rect = NSMakeRect(frame.origin.x + (frame.size.width - size.width) / 2,
                             frame.origin.y + (frame.size.height - size.height) / 2, size.width, size.height);
    zkv::drawImageInRect(*image, rect, NSCompositingOperationSourceOver, isEnabled() ? 1.0 : 0.5);
}

void NSButtonCell::drawBezelWithFrameInView(NSRect frame, const std::shared_ptr<NSView>&) {
    bool pressed =
        isHighlighted() &&
        (highlightsBy_ & (NSPushInCellMask | NSChangeGrayCellMask | NSChangeBackgroundCellMask)) != 0;
    bool on = state() == NSControlStateValueOn &&
              (showsStateBy_ & (NSChangeGrayCellMask | NSChangeBackgroundCellMask)) != 0;
    auto path = NSBezierPath::bezierPathWithRoundedRectXRadiusYRadius(CGRectInset(frame, 1.5, 1.5), 4, 4);
    // Pressed takes priority over on, giving white levels of 0.75, then 0.85, and otherwise 0.97.
    NSColor::colorWithWhiteAlpha(pressed ? 0.75 : (on ? 0.85 : 0.97), 1)->setFill();
    path->fill();
    NSColor::colorWithWhiteAlpha(0.6, 1)->setStroke();
    path->stroke();
}
