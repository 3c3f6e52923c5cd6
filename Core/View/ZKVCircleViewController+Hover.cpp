/*
 * Animates the screen while a drag hovers over the drop area or leaves it. On hover the circles
 * layer brightens, the animated circle and arrow take a highlight stroke, the arrow drops, and the
 * label box and state button fade out; leaving reverses each step.
 */
#include "Core/View/ZKVCircleViewController.h"
#include "platform/appkit/NSAnimationContext.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/ViewAnimator.h"
#include "platform/foundation/NSProcessInfo.h"

namespace {

constexpr CFTimeInterval kHoverDuration = 0.5;
// How far the arrow moves down while a drag hovers.
constexpr CGFloat kArrowDrop = 25;

} // namespace

void ZKVCircleViewController::hoverChanged(bool isHovering) {
    // Below macOS 10.12 the call does nothing, so no hover look is ever shown there.
    if (!NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({10, 12, 0})) {
        return;
    }
    // Captured weakly so a pending animation group neither keeps the screen alive nor touches its
    // views once it is gone.
    std::weak_ptr<ZKVCircleViewController> weakSelf = sharedAs<ZKVCircleViewController>();
    NSAnimationContext::runAnimationGroup(
        [weakSelf, isHovering](const std::shared_ptr<NSAnimationContext>& context) {
            std::shared_ptr<ZKVCircleViewController> self = weakSelf.lock();
            if (!self) {
                return;
            }
            context->setDuration(kHoverDuration);
            std::shared_ptr<NSColor> highlight =
                isHovering ? NSColor::colorWithRedGreenBlueAlpha(8 / 255.0, 116 / 255.0, 1.0, 1.0)
                           : NSColor::clearColor();
            self->circleView_->CACirclesLayer()->setOpacity(isHovering ? 1.0f : 0.6f);
            const std::shared_ptr<CAShapeLayer>& circle = self->animatedCircle_->CACircleLayer();
            circle->setStrokeColor(highlight->CGColor());
            circle->setLineWidth(isHovering ? 5.0 : 1.0);
            const std::shared_ptr<CAShapeLayer>& arrow = self->animatedArrow_->CAArrowLayer();
            arrow->setStrokeColor(highlight->CGColor());
            CGPoint position = arrow->position();
            // The move is relative to where the arrow is, so calls must alternate between true and
            // false for it to come back: true moves it by -25, false by +25.
            arrow->setPosition(CGPointMake(position.x, position.y + (isHovering ? -kArrowDrop : kArrowDrop)));
            // Set through the animators, so the fades follow the group's 0.5 s duration; resetView
            // later brings the box back by setting its alpha directly.
            self->boxWithLabels()->animator()->setAlphaValue(isHovering ? 0 : 1);
            self->boxButton()->animator()->setAlphaValue(isHovering ? 0 : 1);
        });
}
