/*
 * Builds the attributed text and default face shared by every cell kind. Cells come from the
 * factory functions or from an archive. Every setter compares before storing and calls changed(),
 * so setting an equal value never redraws. cellSize and drawInteriorWithFrameInView both measure
 * through attributedText and the virtual title(), so a subclass that overrides title() is measured
 * and drawn by its own text.
 */
#include "platform/appkit/controls/NSCell.h"

#include "platform/appkit/nib/NSBundle.h"
#include "platform/appkit/text/NSAttributedString.h"
#include "platform/appkit/text/NSMutableParagraphStyle.h"

#include <algorithm>

std::shared_ptr<NSCell> NSCell::initTextCell(const std::string& title) {
    return construct<NSCell>(title);
}

std::shared_ptr<NSCell> NSCell::initImageCell(const std::shared_ptr<NSImage>& image) {
    return construct<NSCell>(image);
}

std::shared_ptr<NSCell> NSCell::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<NSCell>(coder);
}

// Keys missing from the archive keep the member defaults: alignment, line break mode and border
// keep their initialisers, and enabled falls back to true.
NSCell::NSCell(const std::shared_ptr<NSCoder>& coder) : title_(coder->decodeStringForKey("title")) {
    if (coder->containsValueForKey("fontName")) {
        // A fontName with no fontSize is looked up at 13 points. If the lookup yields no font, the
        // default interface font stays.
        if (auto font = NSFont::fontWithNameSize(coder->decodeStringForKey("fontName"),
                                                 coder->decodeDoubleForKey("fontSize", 13))) {
            font_ = font;
        }
    } else if (coder->containsValueForKey("fontSize")) {
        // fontSize alone, with no fontName, picks the system font at that size.
        font_ = NSFont::systemFontOfSize(coder->decodeDoubleForKey("fontSize"));
    }
    alignment_ = static_cast<NSTextAlignment>(coder->decodeIntForKey("alignment", alignment_));
    lineBreakMode_ = static_cast<NSLineBreakMode>(coder->decodeIntForKey("lineBreakMode", lineBreakMode_));
    enabled_ = coder->decodeBoolForKey("enabled", true);
    state_ = static_cast<NSControlStateValue>(coder->decodeIntForKey("state", 0));
    bordered_ = coder->decodeBoolForKey("bordered", bordered_);
    controlSize_ = static_cast<NSControlSize>(coder->decodeIntForKey("controlSize", 0));
    if (coder->containsValueForKey("imageName")) {
        // The image is looked up by name in the main bundle only when the key exists, so an absent
        // key leaves the image empty.
        image_ = NSBundle::mainBundle()->imageForResource(coder->decodeStringForKey("imageName"));
    }
}

void NSCell::changed() const {
    // The control view is held weakly. Once the control is gone, or before one is set, a change
    // stores the value but asks nothing to redraw.
    if (std::shared_ptr<NSView> view = controlView()) {
        view->setNeedsDisplay(true);
    }
}

void NSCell::setTitle(const std::string& title) {
    if (title != title_) {
        title_ = title;
        changed();
    }
}

void NSCell::setAlignment(NSTextAlignment alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        changed();
    }
}

void NSCell::setEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        changed();
    }
}

void NSCell::setHighlighted(bool highlighted) {
    if (highlighted != highlighted_) {
        highlighted_ = highlighted;
        changed();
    }
}

void NSCell::setState(NSControlStateValue state) {
    if (state != state_) {
        state_ = state;
        changed();
    }
}

void NSCell::setImage(const std::shared_ptr<NSImage>& image) {
    if (image != image_) {
        image_ = image;
        changed();
    }
}

void NSCell::setBordered(bool bordered) {
    if (bordered != bordered_) {
        bordered_ = bordered;
        changed();
    }
}

void NSCell::setControlSize(NSControlSize size) {
    if (size != controlSize_) {
        controlSize_ = size;
        changed();
    }
}

NSSize NSCell::cellSize() const {
    // title() is virtual, so a subclass's own title is the one measured.
    NSSize text = attributedText(title(), nullptr)->size();
    NSSize picture = image_ ? image_->size() : NSZeroSize;
    // The width is text plus image side by side with 4 points spare; the height is the taller of
    // the two plus 2. Example: text 60×16 and image 16×16 give 80×18, and with no image 64×18.
    return NSMakeSize(text.width + picture.width + 4, std::max(text.height, picture.height) + 2);
}

void NSCell::drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView) {
    drawInteriorWithFrameInView(cellFrame, controlView);
}

void NSCell::drawInteriorWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>&) {
    std::shared_ptr<NSAttributedString> text = attributedText(title(), nullptr);
    NSSize size = text->size();
    // The rectangle spans the full width, so the paragraph alignment places the text horizontally.
    // Example: a frame 22 high and text 16 high start 3 points down.
    text->drawInRect(NSMakeRect(cellFrame.origin.x,
                                cellFrame.origin.y + (cellFrame.size.height - size.height) / 2,
                                cellFrame.size.width, size.height));
}

std::shared_ptr<NSAttributedString> NSCell::attributedText(const std::string& text,
                                                           const std::shared_ptr<NSColor>& color) const {
    // A fresh paragraph style is made on each call, so later changes to alignment or line break
    // mode show in the next text built.
    auto style = NSMutableParagraphStyle::paragraphStyle();
    style->setAlignment(alignment_);
    style->setLineBreakMode(lineBreakMode_);
    NSAttributes attributes{{std::string(NSParagraphStyleAttributeName), style}};
    if (font_) {
        // The map starts with only the paragraph style, so emplace adds these keys rather than
        // being skipped.
        attributes.emplace(NSFontAttributeName, font_);
    }
    if (color) {
        attributes.emplace(NSForegroundColorAttributeName, color);
    }
    return NSAttributedString::initWithStringAttributes(text, std::move(attributes));
}
