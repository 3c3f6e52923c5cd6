/*
 * Shows one image, fitted by aspect into the bounds and drawn with source-over compositing at full
 * opacity. setImage redraws only when the pointer changes. The archive path loads the image by
 * name from the main bundle.
 */
#include "platform/appkit/controls/NSImageView.h"

#include "platform/appkit/controls/ImageDrawing.h"
#include "platform/appkit/nib/NSBundle.h"

std::shared_ptr<NSImageView> NSImageView::initWithFrame(NSRect frame) {
    return construct<NSImageView>(frame);
}

std::shared_ptr<NSImageView> NSImageView::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<NSImageView>(coder);
}

NSImageView::NSImageView(const std::shared_ptr<NSCoder>& coder) : NSView(coder) {
    if (coder->containsValueForKey("imageName")) {
        image_ = NSBundle::mainBundle()->imageForResource(coder->decodeStringForKey("imageName"));
    }
}

void NSImageView::setImage(const std::shared_ptr<NSImage>& image) {
    if (image != image_) {
        image_ = image;
        setNeedsDisplay(true);
    }
}

void NSImageView::drawRect(NSRect) {
    // With no image the view draws nothing over its area.
    if (image_) {
        zkv::drawImageInRect(*image_, zkv::aspectFitRect(image_->size(), bounds()),
                             NSCompositingOperationSourceOver, 1);
    }
}
