#include "platform/appkit/NSGraphicsContext.h"

namespace {

std::shared_ptr<NSGraphicsContext>& current() {
    static std::shared_ptr<NSGraphicsContext> context;
    return context;
}

} // namespace

std::shared_ptr<NSGraphicsContext> NSGraphicsContext::graphicsContextWithPainter(zkv::Painter& painter,
                                                                                 bool flipped) {
    return std::shared_ptr<NSGraphicsContext>(new NSGraphicsContext(painter, flipped));
}

std::shared_ptr<NSGraphicsContext> NSGraphicsContext::currentContext() {
    return current();
}

void NSGraphicsContext::setCurrentContext(const std::shared_ptr<NSGraphicsContext>& context) {
    current() = context;
}

void NSGraphicsContext::saveGraphicsState() {
    if (std::shared_ptr<NSGraphicsContext> context = current()) {
        context->saved_.push_back(context->state_);
        context->painter_.save();
    }
}

void NSGraphicsContext::restoreGraphicsState() {
    std::shared_ptr<NSGraphicsContext> context = current();
    if (!context || context->saved_.empty()) {
        return;
    }
    context->state_ = context->saved_.back();
    context->saved_.pop_back();
    context->painter_.restore();
}
