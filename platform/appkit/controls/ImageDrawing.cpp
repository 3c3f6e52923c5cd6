/*
 * Draws an image into the current graphics context and computes aspect-fit rectangles.
 */
#include "platform/appkit/controls/ImageDrawing.h"

#include "platform/appkit/NSGraphicsContext.h"

#include <algorithm>

namespace zkv {

void drawImageInRect(const NSImage& image, NSRect destination, NSCompositingOperation operation,
                     CGFloat fraction) {
    std::shared_ptr<NSGraphicsContext> context = NSGraphicsContext::currentContext();
    // Outside a drawing pass, or for an image whose cgImage is null, nothing is drawn.
    if (!context || image.cgImage() == nullptr) {
        return;
    }
    context->painter().drawImage(image.cgImage(), destination, CGRectZero, operation, fraction);
}

NSRect aspectFitRect(NSSize imageSize, NSRect bounds) {
    if (imageSize.width <= 0 || imageSize.height <= 0) {
        return NSRect{bounds.origin, NSZeroSize};
    }
    // The smaller ratio keeps both sides inside. A 200 by 100 image in a 100 by 100 square scales
    // by 0.5 to 100 by 50, and is moved 25 down to centre it.
    CGFloat scale = std::min(bounds.size.width / imageSize.width, bounds.size.height / imageSize.height);
    NSSize size = NSMakeSize(imageSize.width * scale, imageSize.height * scale);
    return NSMakeRect(bounds.origin.x + (bounds.size.width - size.width) / 2,
                      bounds.origin.y + (bounds.size.height - size.height) / 2, size.width, size.height);
}

} // namespace zkv
