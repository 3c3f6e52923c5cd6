/*
 * Implements the animator's setters: the view receives its new model value at once, and a basic
 * animation runs from the value that was on screen just before.
 */
#include "platform/appkit/ViewAnimator.h"

#include "platform/appkit/NSView.h"
#include "platform/quartzcore/CATransaction.h"

namespace zkv {

void ViewAnimator::setAlphaValue(CGFloat alpha) {
    std::shared_ptr<NSView> view = view_.lock();
    if (!view) {
        return;
    }
    // Read before the model changes, so the animation starts from what is shown, even mid-way
    // through an earlier animation.
    AnimatableValue before = view->presentationValue("alphaValue", CACurrentMediaTime());
    view->setAlphaValue(alpha);
    animate(*view, "alphaValue", before);
}

void ViewAnimator::animate(NSView& view, std::string_view keyPath, const AnimatableValue& shownBefore) {
    CFTimeInterval duration = CATransaction::animationDuration();
    // With a zero duration, or with actions disabled, the new value simply shows at once.
    if (duration <= 0 || CATransaction::disableActions()) {
        return;
    }
    auto animation = CABasicAnimation::animationWithKeyPath(std::string(keyPath));
    animation->setFromValue(shownBefore);
    animation->setDuration(duration);
    std::shared_ptr<CAMediaTimingFunction> pace = CATransaction::animationTimingFunction();
    // With no timing function set on the transaction, the default pace is used.
    animation->setTimingFunction(
        pace ? pace : CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionDefault));
    std::shared_ptr<Animatable> owner = view.sharedAs<NSView>();
    view.animations_.add(*animation, std::string(keyPath), owner);
}

} // namespace zkv
