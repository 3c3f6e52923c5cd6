/*
 * Draws a pop-up button cell's face itself. drawWithFrameInView takes a bezel rectangle from
 * bezelRect, strokes a rounded outline under a shadow and fills it with the gradient. It then
 * draws the arrows and finally the title, recoloured with stateColor, inside titleRect. The size
 * tables in bezelRect, titleRect and drawArrows are indexed by sizeIndex: 0 regular, 1 small, 2
 * mini. Title and arrows both take their colour from stateColor, so they change together with the
 * enabled, highlighted and key-window states.
 */
#include "Core/Classes/ZKVPopUpButtonCell.h"

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/text/NSMutableAttributedString.h"

namespace {

// Sizes other than regular, small and mini are drawn as regular.
int sizeIndex(NSControlSize size) {
    return size == NSControlSizeSmall ? 1 : size == NSControlSizeMini ? 2 : 0;
}

} // namespace

std::shared_ptr<ZKVPopUpButtonCell> ZKVPopUpButtonCell::initTextCellPullsDown(const std::string& title,
                                                                              bool pullsDown) {
    return construct<ZKVPopUpButtonCell>(title, pullsDown);
}

std::shared_ptr<ZKVPopUpButtonCell> ZKVPopUpButtonCell::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<ZKVPopUpButtonCell>(coder);
}

std::shared_ptr<NSColor> ZKVPopUpButtonCell::stateColor() const {
    // Disabled is tested first, so a disabled cell that is also highlighted still gets the
    // disabled colour.
    if (!isEnabled()) {
        return disabledTextColor_;
    }
    if (!isHighlighted()) {
        return textColor_;
    }
    std::shared_ptr<NSView> view = controlView();
    std::shared_ptr<NSWindow> window = view ? view->window() : nullptr;
    return window && window->isKeyWindow() ? selectionTextActiveColor_ : selectionTextInActiveColor_;
}

NSRect ZKVPopUpButtonCell::bezelRect(NSRect frame) const {
    struct Inset {
        CGFloat dx, dy, dw, dh;
    };
    static constexpr Inset insets[] = {{3.5, 2.5, 7, 7}, {3.5, 1.5, 7, 6}, {1.5, 0.5, 4, 2}};
    const Inset& inset = insets[sizeIndex(controlSize())];
    // The height comes from cellSize, not the frame, so a taller frame does not stretch the bezel.
    // A regular cell framed at (10, 20), 100 wide, gets (13.5, 22.5, 93, cellSize height − 7).
    return NSMakeRect(frame.origin.x + inset.dx, frame.origin.y + inset.dy, frame.size.width - inset.dw,
                      cellSize().height - inset.dh);
}

void ZKVPopUpButtonCell::drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView) {
    NSRect bezel = bezelRect(cellFrame);
    if (isBordered()) {
        auto path = NSBezierPath::bezierPathWithRoundedRectXRadiusYRadius(bezel, 4, 4);
        // The shadow falls under the outline only; the fill covers the outline's inner half.
        NSGraphicsContext::saveGraphicsState();
        dropShadow_->set();
        darkStrokeColor_->set();
        path->stroke();
        NSGraphicsContext::restoreGraphicsState();
        // A disabled bordered cell keeps its outline and shadow but gets no gradient fill.
        if (isEnabled()) {
            zkvBtnGradient_->drawInBezierPathAngle(*path, 90);
        }
    }
    drawArrows(bezel);

    // The title is recoloured on a copy, so the cell's own attributed title keeps its colours.
    auto title = NSMutableAttributedString::initWithAttributedString(*attributedTitle());
    if (title->length() > 0) {
        NSRange whole = NSMakeRange(0, title->length());
        title->beginEditing();
        // Removing before adding replaces every run's colour, so no part of the title keeps a
        // colour of its own.
        title->removeAttributeRange(NSForegroundColorAttributeName, whole);
        title->addAttributeValueRange(NSForegroundColorAttributeName, stateColor(), whole);
        title->endEditing();
    }
    drawTitleWithFrameInView(title, titleRect(cellFrame, *title), controlView);
}

NSRect ZKVPopUpButtonCell::titleRect(NSRect frame, const NSAttributedString& title) const {
    static constexpr CGFloat arrowAllowance[] = {21, 18, 15};
    // A bordered title starts 5 points in and centres within 4 points less height.
    CGFloat x = frame.origin.x + (isBordered() ? 5 : 0);
    CGFloat height = frame.size.height - (isBordered() ? 4 : 0);
    CGFloat middle = frame.origin.y + height / 2;
    // The text is centred vertically: a bordered frame at y 0, 24 high, gives middle 10; text 14
    // high then starts at y 3.
    CGFloat textHeight = title.size().height;
    if (const std::shared_ptr<NSImage>& picture = image()) {
        // An image at the left, or a cell set to show none, moves the title past the image plus 6
        // points; NSImageOnly moves it 3; other positions leave it in place.
        if (imagePosition() == NSNoImage || imagePosition() == NSImageLeft) {
            x += 6 + picture->size().width;
        } else if (imagePosition() == NSImageOnly) {
            x += 3;
        }
    }
    // The width is the frame width less the arrows' allowance (21, 18 or 15); the move to the
    // right is not taken off it.
    return NSMakeRect(x, middle - textHeight / 2, frame.size.width - arrowAllowance[sizeIndex(controlSize())],
                      textHeight);
}

void ZKVPopUpButtonCell::drawArrows(NSRect bezel) {
    struct Figure {
        CGFloat borderedStrip, plainStrip, k0, k1, s;
    };
    static constexpr Figure figures[] = {
        {21, 11, 3.5, 2.0, 2.5}, {18, 8, 3.5, 2.0, 2.5}, {15, 5, 2.5, 1.5, 2.0}};
    const Figure& figure = figures[sizeIndex(controlSize())];
    // The arrows are centred half a strip in from the bezel's right edge. For the regular bezel
    // above, 13.5 + 93 − 10.5 gives cx = 96.
    CGFloat strip = isBordered() ? figure.borderedStrip : figure.plainStrip;
    CGFloat cx = bezel.origin.x + bezel.size.width - strip / 2;
    CGFloat cy = bezel.origin.y + bezel.size.height / 2;
    // Open paths: each strokes two edges of its triangle, with the path's default width.
    auto strokeThrough = [this](NSPoint a, NSPoint b, NSPoint c) {
        auto path = NSBezierPath::bezierPath();
        path->moveToPoint(a);
        path->lineToPoint(b);
        path->lineToPoint(c);
        stateColor()->setStroke();
        path->stroke();
    };
    if (pullsDown()) {
        // Pull-down: a regular cell goes through (cx − 3.5, cy − 2), (cx + 3.5, cy − 2) and (cx,
        // cy + 2).
        strokeThrough(NSMakePoint(cx - figure.k0, cy - figure.k1),
                      NSMakePoint(cx + figure.k0, cy - figure.k1), NSMakePoint(cx, cy + figure.k1));
        return;
    }
    // Pop-up: two chevrons 2 × (s + 2) wide, 9 for regular. Their arms end at cy ∓ 2 and their
    // tips at cy − 6 and cy + 6, pointing away from each other.
    CGFloat half = figure.s + 2;
    strokeThrough(NSMakePoint(cx - half, cy - figure.k1), NSMakePoint(cx, cy - 2 * figure.k1 - 2),
                  NSMakePoint(cx + half, cy - figure.k1));
    strokeThrough(NSMakePoint(cx - half, cy + figure.k1), NSMakePoint(cx, cy + 2 * figure.k1 + 2),
                  NSMakePoint(cx + half, cy + figure.k1));
}

void ZKVPopUpButtonCell::drawBezelWithFrameInView(NSRect frame, const std::shared_ptr<NSView>&) {
    // The view passed in is ignored and the cell's own controlView is used instead.
    NSPopUpButtonCell::drawBezelWithFrameInView(frame, controlView());
}
