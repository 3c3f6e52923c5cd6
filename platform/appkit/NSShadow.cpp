/*
 * Applies its colour, offset and blur to the current context's painter, and does nothing without a
 * context.
 */
#include "platform/appkit/NSShadow.h"

#include "platform/appkit/NSGraphicsContext.h"

std::shared_ptr<NSShadow> NSShadow::shadow() {
    return construct<NSShadow>();
}

void NSShadow::set() const {
    std::shared_ptr<NSGraphicsContext> context = NSGraphicsContext::currentContext();
    if (!context) {
        return;
    }
    // A colour set to none passes a default-constructed RGBA.
    zkv::RGBA color = color_ ? color_->rgba() : zkv::RGBA{};
    context->painter().setShadow(zkv::ShadowStyle{color, offset_, blurRadius_});
}
