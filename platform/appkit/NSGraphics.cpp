/*
 * Fills a rect with the current context's fill colour through the painter's replacing fill, and
 * does nothing without a current context.
 */
#include "platform/appkit/NSGraphics.h"

#include "platform/appkit/NSGraphicsContext.h"

void NSRectFill(NSRect rect) {
    if (std::shared_ptr<NSGraphicsContext> context = NSGraphicsContext::currentContext()) {
        context->painter().fillRectReplacing(rect, context->fillColor());
    }
}
