/*
 * Returns a new image half the picture's width and height, e.g. 4032 × 3024 becomes 2016 × 1512.
 * The whole picture is scaled into it with copy compositing at full opacity, while the new image
 * has the drawing focus.
 */
#include "Core/Conversion/HalfSizeRedraw.h"

#include "platform/appkit/NSGraphics.h"

namespace zkv {

std::shared_ptr<NSImage> redrawnAtHalfSize(const NSImage& picture) {
    const CGFloat w = picture.size().width;
    const CGFloat h = picture.size().height;
    std::shared_ptr<NSImage> half = NSImage::initWithSize(NSMakeSize(w * 0.5, h * 0.5));
    half->lockFocus();
    picture.drawInRectFromRectOperationFraction(NSMakeRect(0, 0, w * 0.5, h * 0.5), NSMakeRect(0, 0, w, h),
                                                NSCompositingOperationCopy, 1.0);
    half->unlockFocus();
    return half;
}

} // namespace zkv
