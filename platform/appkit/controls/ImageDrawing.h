// Draws an NSImage into the current graphics context of a view's drawing. NSImage's own
// drawInRect... draws into Core Graphics contexts only (an image's lockFocus), so inside drawRect
// or a cell's drawing it draws nothing; call this there instead. It takes the whole image (a
// source of NSZeroRect), stands it upright in flipped and unflipped views alike, and honours
// copy, source-over and source-atop; source-atop draws only where the view has drawn already,
// as a button cell's image over its face:
//
//     zkv::drawImageInRect(*image, NSMakeRect(x, y, size.width, size.height),
//                          NSCompositingOperationSourceAtop, isEnabled() ? 1.0 : 0.6);
#pragma once

#include "platform/appkit/NSGraphics.h"
#include "platform/imageio/NSImage.h"

namespace zkv {

// The whole image into `destination` (points of the current context); nothing outside a drawing pass.
void drawImageInRect(const NSImage& image, NSRect destination, NSCompositingOperation operation,
                     CGFloat fraction);
// The largest rectangle of the image's proportions that fits in `bounds`, centred in it.
NSRect aspectFitRect(NSSize imageSize, NSRect bounds);

} // namespace zkv
