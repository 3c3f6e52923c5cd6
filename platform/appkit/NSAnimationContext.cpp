#include "platform/appkit/NSAnimationContext.h"

#include "platform/quartzcore/CATransaction.h"

void NSAnimationContext::runAnimationGroup(const Changes& changes) {
    runAnimationGroupCompletionHandler(changes, nullptr);
}

void NSAnimationContext::runAnimationGroupCompletionHandler(const Changes& changes,
                                                            std::function<void()> completionHandler) {
    beginGrouping();
    // A group starts at the default duration whatever an enclosing group set.
    CATransaction::setAnimationDuration(0.25);
    if (completionHandler) {
        CATransaction::setCompletionBlock(std::move(completionHandler));
    }
    changes(currentContext());
    endGrouping();
}

std::shared_ptr<NSAnimationContext> NSAnimationContext::currentContext() {
    // Every context speaks for the innermost open transaction, so one object serves them all.
    static const std::shared_ptr<NSAnimationContext> context = construct<NSAnimationContext>();
    return context;
}

void NSAnimationContext::beginGrouping() {
    CATransaction::begin();
}

void NSAnimationContext::endGrouping() {
    CATransaction::commit();
}

CFTimeInterval NSAnimationContext::duration() const {
    return CATransaction::animationDuration();
}

void NSAnimationContext::setDuration(CFTimeInterval duration) {
    CATransaction::setAnimationDuration(duration);
}
