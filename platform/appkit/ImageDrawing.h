// Draws an NSImage into the current graphics context of a view's drawing (NSImage's own
// drawInRect draws into Core Graphics contexts only).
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
