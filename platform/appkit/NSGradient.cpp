/*
 * Holds a start and an end colour. Drawing hands their components, the path's elements and the
 * angle to the current context's painter, which does the filling; nothing is drawn without a
 * current context.
 */
#include "platform/appkit/NSGradient.h"

#include "platform/appkit/NSGraphicsContext.h"

std::shared_ptr<NSGradient>
NSGradient::initWithStartingColorEndingColor(const std::shared_ptr<NSColor>& start,
                                             const std::shared_ptr<NSColor>& end) {
    if (!start || !end) {
        return nullptr;
    }
    return construct<NSGradient>(start, end);
}

void NSGradient::drawInBezierPathAngle(const NSBezierPath& path, CGFloat angle) const {
    if (std::shared_ptr<NSGraphicsContext> context = NSGraphicsContext::currentContext()) {
        context->painter().fillPathWithLinearGradient(path.elements(), start_->rgba(), end_->rgba(), angle);
    }
}
