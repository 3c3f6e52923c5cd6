/*
 * Reads a box's type, colours, border and transparency from an archive. drawRect then paints
 * either a one-point separator line or a rounded rectangle, filled and then bordered.
 */
#include "platform/appkit/controls/NSBox.h"

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/nib/ViewArchive.h"

std::shared_ptr<NSBox> NSBox::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<NSBox>(coder);
}

NSBox::NSBox(const std::shared_ptr<NSCoder>& coder) : NSView(coder) {
    boxType_ = static_cast<NSBoxType>(coder->decodeIntForKey("boxType", NSBoxPrimary));
    // A colour replaces the default only when the archive decodes one.
    if (auto color = zkv::decodeColor(*coder, "fillColor")) {
        fillColor_ = color;
    }
    if (auto color = zkv::decodeColor(*coder, "borderColor")) {
        borderColor_ = color;
    }
    borderWidth_ = coder->decodeDoubleForKey("borderWidth", 1);
    cornerRadius_ = coder->decodeDoubleForKey("cornerRadius", 0);
    transparent_ = coder->decodeBoolForKey("transparent");
}

void NSBox::drawRect(NSRect) {
    if (transparent_) {
        return;
    }
    if (boxType_ == NSBoxSeparator) {
        // A separator uses the border colour for a 1-point horizontal line centred vertically.
        borderColor_->setFill();
        NSBezierPath::bezierPathWithRect(
            NSMakeRect(0, bounds().size.height / 2 - 0.5, bounds().size.width, 1))
            ->fill();
        return;
    }
    // The border lies inside the bounds.
    CGFloat inset = borderWidth_ / 2;
    auto path = NSBezierPath::bezierPathWithRoundedRectXRadiusYRadius(CGRectInset(bounds(), inset, inset),
                                                                      cornerRadius_, cornerRadius_);
    fillColor_->setFill();
    path->fill();
    // The fill comes first so the border is drawn over its edge. A width of 0 or less skips the
    // stroke.
    if (borderWidth_ > 0) {
        path->setLineWidth(borderWidth_);
        borderColor_->setStroke();
        path->stroke();
    }
}
