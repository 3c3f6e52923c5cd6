/*
 * Draws the custom push button. drawWithFrameInView filters by bezel style and calls drawButton.
 * drawButton lays out the bezel, strokes and fills it, then calls the title and image overrides
 * with the bezel rectangle. fill and showsAlternate read the cell's masks, highlight and state, so
 * the face and the alternate content follow the button's behaviour. The coder constructor replaces
 * only the four settable fields.
 */
#include "Core/Classes/ZKVButtonCell.h"

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/controls/ImageDrawing.h"
#include "platform/appkit/nib/ViewArchive.h"
#include "platform/appkit/text/NSMutableAttributedString.h"
#include "platform/appkit/text/NSMutableParagraphStyle.h"

#include <iostream>

ZKVButtonCell::ZKVButtonCell(const std::string& text) : NSButtonCell(text) {
}

ZKVButtonCell::ZKVButtonCell(const std::shared_ptr<NSImage>& image) : NSButtonCell(image) {
}

// The values a file sets on the settable properties replace the defaults; anything unreadable keeps them.
ZKVButtonCell::ZKVButtonCell(const std::shared_ptr<NSCoder>& coder) : NSButtonCell(coder) {
    if (auto color = zkv::decodeColor(*coder, "textColor")) {
        textColor_ = color;
    }
    if (auto color = zkv::decodeColor(*coder, "buttonColor")) {
        buttonColor_ = color;
    }
    // The current width is the fallback, so a missing key keeps 1.
    borderWidth_ = coder->decodeDoubleForKey("borderWidth", borderWidth_);
    if (auto color = zkv::decodeColor(*coder, "borderColor")) {
        borderColor_ = color;
    }
}

std::shared_ptr<ZKVButtonCell> ZKVButtonCell::initTextCell(const std::string& text) {
    return construct<ZKVButtonCell>(text);
}

std::shared_ptr<ZKVButtonCell> ZKVButtonCell::initImageCell(const std::shared_ptr<NSImage>& image) {
    return construct<ZKVButtonCell>(image);
}

std::shared_ptr<ZKVButtonCell> ZKVButtonCell::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<ZKVButtonCell>(coder);
}

void ZKVButtonCell::drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>&) {
    // Other styles return before anything is drawn, title and image included.
    if (bezelStyle() != NSBezelStyleTexturedRounded && bezelStyle() != NSBezelStyleTexturedSquare) {
        return;
    }
    drawButton(cellFrame);
}

void ZKVButtonCell::drawButton(NSRect frame) {
    // Inset by 1.5 on each side and 4 off the height. For example, a 100×30 frame at (0, 0) gives
    // a 97×26 bezel at (1.5, 0.5).
    NSRect bezel = NSMakeRect(frame.origin.x + 1.5, frame.origin.y + 0.5, frame.size.width - 3.0,
                              frame.size.height - 4.0);
    // Only regular-size buttons shift one point in y; smaller sizes keep 0.5.
    if (controlSize() == NSControlSizeRegular) {
        bezel.origin.y += 1.0;
    }
    auto path = NSBezierPath::bezierPathWithRoundedRectXRadiusYRadius(bezel, 4.0, 4.0);

    // Only this first stroke casts the shadow; the fill and the second stroke are drawn without it.
    NSGraphicsContext::saveGraphicsState();
    // A disabled button's border casts no shadow.
    if (isEnabled()) {
        dropShadow_->set();
    }
    strokeBorder(*path);
    NSGraphicsContext::restoreGraphicsState();
    // A null gradient skips the fill, leaving only the two border strokes.
    if (std::shared_ptr<NSGradient> gradient = fill()) {
        // An angle of 90 runs the gradient vertically across the bezel.
        gradient->drawInBezierPathAngle(*path, 90.0);
    }
    NSGraphicsContext::saveGraphicsState();
    // Stroked again over the fill, so the fill does not cover the inner half of the border line.
    strokeBorder(*path);
    NSGraphicsContext::restoreGraphicsState();

    std::shared_ptr<NSView> view = controlView();
    // Image-only buttons skip the title.
    if (imagePosition() != NSImageOnly) {
        drawTitleWithFrameInView(attributedTitle(), bezel, view);
    }
    std::cout << "imagePosition: " << imagePosition() << "\n" << std::flush;
    // Skipped for NSNoImage or when the cell has no image.
    if (imagePosition() != NSNoImage && image()) {
        drawImageWithFrameInView(image(), bezel, view);
    }
}

void ZKVButtonCell::strokeBorder(NSBezierPath& path) const {
    // A null border colour leaves the current colour in force for the stroke.
    if (borderColor_) {
        borderColor_->set();
    }
    path.setLineWidth(borderWidth_);
    path.stroke();
}

std::shared_ptr<NSGradient> ZKVButtonCell::fill() const {
    // Disabled buttons always take the highlight gradient, whatever their state.
    if (!isEnabled()) {
        return hightlightGradien_;
    }
    constexpr NSCellStyleMask shade = NSChangeGrayCellMask | NSChangeBackgroundCellMask;
    // The flat gradient is rebuilt from buttonColor_ on each call, so a new button colour shows at
    // the next draw.
    std::shared_ptr<NSGradient> flat =
        NSGradient::initWithStartingColorEndingColor(buttonColor_, buttonColor_);
    // With these masks only the on state shows: pressing keeps the flat fill.
    if (showsStateBy() == shade &&
        (highlightsBy() == shade || highlightsBy() == (shade | NSPushInCellMask))) {
        // On gives the highlight gradient; off and mixed give the flat one.
        return state() == NSControlStateValueOn ? hightlightGradien_ : flat;
    }
    // For any other mask combination, pressing shows the pushed gradient and otherwise the face is
    // flat.
    return isHighlighted() ? pushedGradien_ : flat;
}

bool ZKVButtonCell::showsAlternate() const {
    bool heldWhileContentsChange =
        showsStateBy() == NSNoCellMask && highlightsBy() == NSContentsCellMask && isHighlighted();
    bool onWhileContentsShowState = showsStateBy() == NSContentsCellMask &&
                                    highlightsBy() == (NSContentsCellMask | NSPushInCellMask) &&
                                    state() == NSControlStateValueOn;
    // Either case alone is enough; every other combination shows the normal title and image.
    return heldWhileContentsChange || onWhileContentsShowState;
}

NSRect ZKVButtonCell::drawTitleWithFrameInView(const std::shared_ptr<NSAttributedString>&, NSRect frame,
                                               const std::shared_ptr<NSView>& controlView) {
    // The alternate title is used only when it is non-empty; otherwise the normal title is drawn.
    std::string text = showsAlternate() && !alternateTitle().empty() ? alternateTitle() : title();
    // 5-point side margins and 2 points off the height. For example, a 97×26 bezel gives 87×24 for
    // the text.
    NSRect titleRect =
        NSMakeRect(frame.origin.x + 5.0, frame.origin.y, frame.size.width - 10.0, frame.size.height - 2.0);
    if (text.empty()) {
        return titleRect;
    }
    auto styled = NSMutableAttributedString::initWithString(text);
    NSRange whole = NSMakeRange(0, styled->length());
    auto paragraph = NSMutableParagraphStyle::paragraphStyle();
    paragraph->setAlignment(alignment());
    styled->beginEditing();
    styled->addAttributeValueRange(NSForegroundColorAttributeName,
                                   isEnabled() ? textColor_ : disabledTextColor_, whole);
    styled->addAttributeValueRange(NSParagraphStyleAttributeName, paragraph, whole);
    // The cell's own colour, alignment and font apply to the whole string, so nothing from the
    // passed title survives.
    styled->addAttributeValueRange(NSFontAttributeName, font(), whole);
    styled->endEditing();
    // The base class draws the restyled string into the inset rectangle.
    NSButtonCell::drawTitleWithFrameInView(styled, titleRect, controlView);
    return titleRect;
}

void ZKVButtonCell::drawImageWithFrameInView(const std::shared_ptr<NSImage>& image, NSRect frame,
                                             const std::shared_ptr<NSView>& controlView) {
    if (!image) {
        return;
    }
    // Template images go to the base class unchanged, so neither the alternate image nor the
    // positions below apply to them.
    if (image->isTemplate()) {
        NSButtonCell::drawImageWithFrameInView(image, frame, controlView);
        return;
    }
    // The alternate image is used only when showsAlternate holds and one is set.
    const std::shared_ptr<NSImage>& chosen = showsAlternate() && alternateImage() ? alternateImage() : image;
    NSSize size = chosen->size();
    CGFloat x = frame.origin.x;
    switch (imagePosition()) {
    case NSImageOnly:
        // Centred, then one point left. For example, a 97-wide bezel with a 16-wide image gives an
        // offset of 48.5 − 8 − 1 = 39.5.
        x += frame.size.width / 2 - size.width / 2 - 1.0;
        break;
    case NSImageLeft:
        // 5 points in from the left, the same margin as the title.
        x += 5.0;
        break;
    case NSImageRight:
        // 5 points in from the right edge.
        x += frame.size.width - size.width - 5.0;
        break;
    // Every other position keeps the bezel's left edge.
    default:
        break;
    }
    // Centred vertically for every position.
    CGFloat y = frame.origin.y + frame.size.height / 2 - size.height / 2;
    // Drawn at its own size with source-atop compositing, at 0.6 opacity when disabled.
    zkv::drawImageInRect(*chosen, NSMakeRect(x, y, size.width, size.height), NSCompositingOperationSourceAtop,
                         isEnabled() ? 1.0 : 0.6);
}
