/*
 * Keeps a view's frame, bounds, subview tree and optional backing layer, and asks the display link
 * for a redraw when something that affects drawing changes. Adding a subview follows a fixed
 * sequence: detach it from its old parent, set the superview and responder chain, pass the window
 * down the subtree with the controller's appear and disappear calls, then schedule a redraw.
 * Coordinate conversion composes per-level bounds-to-frame transforms up to the window, and hit
 * testing walks the same tree front to back. Animated alpha and frame origin come from the
 * animation set, queried with the model value.
 */
#include "platform/appkit/NSView.h"

#include "platform/appkit/NSViewController.h"
#include "platform/appkit/ViewAnimator.h"
#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/DisplayLink.h"

#include <algorithm>
#include <cassert>

std::shared_ptr<NSView> NSView::initWithFrame(NSRect frame) {
    return construct<NSView>(frame);
}

std::shared_ptr<NSView> NSView::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<NSView>(coder);
}

// Standardizing keeps width and height non-negative; bounds start at the zero origin with the
// frame's size. Views must be made on the main thread.
NSView::NSView(NSRect frame) : frame_(CGRectStandardize(frame)), bounds_{NSZeroPoint, frame_.size} {
    zkv::dispatch::assertMainThread();
}

// Delegates to the frame constructor, so the layer that setWantsLayer may create gets the decoded
// geometry at once. A missing alpha reads as 1.
NSView::NSView(const std::shared_ptr<NSCoder>& coder) : NSView(coder->decodeRectForKey("frame")) {
    hidden_ = coder->decodeBoolForKey("hidden");
    alphaValue_ = coder->decodeDoubleForKey("alphaValue", 1);
    setWantsLayer(coder->decodeBoolForKey("wantsLayer"));
}

void NSView::setFrame(NSRect frame) {
    frame = CGRectStandardize(frame);
    // An equal frame returns early, with no redraw and no resize.
    if (CGRectEqualToRect(frame, frame_)) {
        return;
    }
    NSSize oldSize = frame_.size;
    frame_ = frame;
    // Only the bounds size follows the frame; a custom bounds origin stays.
    bounds_.size = frame.size;
    syncLayerGeometry();
    changed();
    // Subviews are resized only when the size changed, not on a pure move.
    if (!CGSizeEqualToSize(oldSize, frame.size)) {
        resizeSubviewsWithOldSize(oldSize);
    }
}

void NSView::setBounds(NSRect bounds) {
    if (CGRectEqualToRect(bounds, bounds_)) {
        return;
    }
    bounds_ = bounds;
    syncLayerGeometry();
    // What the view drew stood in its old coordinates.
    setNeedsDisplay(true);
}

void NSView::addSubview(const std::shared_ptr<NSView>& view) {
    addSubviewPositionedRelativeTo(view, NSWindowAbove, nullptr);
}

void NSView::addSubviewPositionedRelativeTo(const std::shared_ptr<NSView>& view, NSWindowOrderingMode place,
                                            const std::shared_ptr<NSView>& relativeTo) {
    // A view inside its own subtree would make the tree a loop.
    if (!view || isDescendantOf(*view)) {
        assert(!"a view cannot become a subview of itself or of a view below it");
        return;
    }
    // A local copy keeps the view alive after the erase, in case the caller's reference is an
    // element of this very vector.
    std::shared_ptr<NSView> keep = view;
    // Take the view out first so that the neighbour's index is the one after the move.
    std::erase(subviews_, keep);
    auto neighbour = std::find(subviews_.begin(), subviews_.end(), relativeTo);
    std::size_t index = 0;
    if (neighbour != subviews_.end()) {
        index = static_cast<std::size_t>(neighbour - subviews_.begin()) + (place == NSWindowBelow ? 0 : 1);
    } else {
        // A missing neighbour, including null, puts the view at the very back for Below and at the
        // very front otherwise; the front is the end of the list.
        index = place == NSWindowBelow ? 0 : subviews_.size();
    }
    insertSubviewAt(keep, index);
}

void NSView::insertSubviewAt(const std::shared_ptr<NSView>& view, std::size_t index) {
    // Takes the view off any previous parent's list. addSubview already erased it from this one,
    // so it can never appear twice.
    view->detachFromSuperview();
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = sharedAs<NSView>();
    // A view owned by a controller puts the controller between it and the parent in the responder
    // chain; only the controller's next responder is pointed at the parent here.
    if (std::shared_ptr<NSViewController> controller = view->owningController_.lock()) {
        controller->setNextResponder(sharedAs<NSView>());
    } else {
        view->setNextResponder(sharedAs<NSView>());
    }
    // The window comes from the new parent; moveToWindow returns early when it is unchanged.
    view->moveToWindow(window());
    view->viewDidMoveToSuperview();
    changed();
}

void NSView::removeFromSuperview() {
    std::shared_ptr<NSView> parent = superview();
    if (!parent) {
        return;
    }
    // A strong reference, because the parent's list may be the last owner and detaching would
    // otherwise destroy this view mid-call.
    std::shared_ptr<NSView> keep = sharedAs<NSView>();
    detachFromSuperview();
    superview_.reset();
    moveToWindow(nullptr);
    viewDidMoveToSuperview();
    parent->changed();
}

void NSView::detachFromSuperview() {
    if (std::shared_ptr<NSView> parent = superview()) {
        // Compares raw pointers, since only this is at hand, not a shared pointer to it.
        std::erase_if(parent->subviews_,
                      [this](const std::shared_ptr<NSView>& child) { return child.get() == this; });
    }
}

bool NSView::isDescendantOf(const NSView& view) const {
    // Starts at this view itself, so a view counts as its own descendant, which also refuses
    // adding a view to itself.
    for (const NSView* step = this; step != nullptr; step = step->superview_.lock().get()) {
        if (step == &view) {
            return true;
        }
    }
    return false;
}

void NSView::moveToWindow(const std::shared_ptr<NSWindow>& window) {
    zkv::dispatch::assertMainThread();
    std::shared_ptr<NSWindow> old = window_.lock();
    // No change means no calls, which also ends the recursion in a subtree already in that window.
    if (old == window) {
        return;
    }
    std::shared_ptr<NSViewController> controller = owningController_.lock();
    // Controller calls fire only when entering or leaving any window, not when moving from one
    // window to another.
    bool appearing = !old && window;
    bool disappearing = old && !window;
    if (controller && appearing) {
        controller->viewWillAppear();
    }
    if (controller && disappearing) {
        controller->viewWillDisappear();
    }
    // Set before the children and viewDidMoveToWindow so they see the new window. The will-calls
    // come before this, the did-calls after.
    window_ = window;
    // A handler may rearrange the subviews: walk a copy.
    std::vector<std::shared_ptr<NSView>> children = subviews_;
    for (const std::shared_ptr<NSView>& child : children) {
        child->moveToWindow(window);
    }
    viewDidMoveToWindow();
    if (controller && appearing) {
        controller->viewDidAppear();
    }
    if (controller && disappearing) {
        controller->viewDidDisappear();
    }
}

void NSView::setAlphaValue(CGFloat alpha) {
    // Set directly, the value shows at once: a fade still running would otherwise keep drawing
    // the view (a screen set to 0 while it fades out must not show).
    animations_.remove("alphaValue");
    if (alpha == alphaValue_) {
        return;
    }
    alphaValue_ = alpha;
    changed();
}

void NSView::setHidden(bool hidden) {
    if (hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    changed();
}

void NSView::setWantsLayer(bool wants) {
    if (wants == wantsLayer_) {
        return;
    }
    wantsLayer_ = wants;
    // A fresh layer anchored at its corner, so its position equals the frame origin; the view's
    // geometry is copied in at once.
    if (wants) {
        layer_ = CALayer::layer();
        layer_->setBacksView(true);
        layer_->setAnchorPoint(CGPointZero);
        syncLayerGeometry();
    } else {
        layer_.reset();
    }
    changed();
}

std::shared_ptr<zkv::ViewAnimator> NSView::animator() {
    return std::make_shared<zkv::ViewAnimator>(sharedAs<NSView>());
}

void NSView::drawRect(NSRect) {
}

void NSView::setNeedsDisplay(bool needs) {
    if (needs) {
        // Each request bumps the revision; false does nothing, so a pending redraw is never
        // cancelled here.
        ++displayRevision_;
        zkv::DisplayLink::setNeedsRedraw();
    }
}

void NSView::setNeedsDisplayInTree() {
    setNeedsDisplay(true);
    for (const std::shared_ptr<NSView>& subview : subviews_) {
        subview->setNeedsDisplayInTree();
    }
}

NSPoint NSView::convertPointFromView(NSPoint point, const std::shared_ptr<NSView>& view) const {
    // A null view means window coordinates. Otherwise the point goes up to the window from that
    // view, then down into this one through the inverse transform.
    NSPoint inWindow = view ? CGPointApplyAffineTransform(point, view->transformToWindow()) : point;
    return CGPointApplyAffineTransform(inWindow, CGAffineTransformInvert(transformToWindow()));
}

NSPoint NSView::convertPointToView(NSPoint point, const std::shared_ptr<NSView>& view) const {
    NSPoint inWindow = CGPointApplyAffineTransform(point, transformToWindow());
    return view ? CGPointApplyAffineTransform(inWindow, CGAffineTransformInvert(view->transformToWindow()))
                : inWindow;
}

NSRect NSView::convertRectToView(NSRect rect, const std::shared_ptr<NSView>& view) const {
    // Maps into the window, then into the target. The result is the bounding box of the
    // transformed rect.
    CGAffineTransform fromWindow =
        view ? CGAffineTransformInvert(view->transformToWindow()) : CGAffineTransformIdentity;
    return CGRectApplyAffineTransform(rect, CGAffineTransformConcat(transformToWindow(), fromWindow));
}

std::shared_ptr<NSView> NSView::hitTest(NSPoint point) {
    // A hidden view hides its whole subtree from hits.
    if (hidden_) {
        return nullptr;
    }
    // The point arrives in the superview's coordinates and is taken into this view's bounds
    // coordinates before the test and the recursion.
    NSPoint local = CGPointApplyAffineTransform(point, CGAffineTransformInvert(transformToSuperview()));
    if (!CGRectContainsPoint(bounds_, local)) {
        return nullptr;
    }
    // The last subview is frontmost, so it is tried first.
    for (auto child = subviews_.rbegin(); child != subviews_.rend(); ++child) {
        if (std::shared_ptr<NSView> hit = (*child)->hitTest(local)) {
            return hit;
        }
    }
    return sharedAs<NSView>();
}

// Order: undo the bounds origin, flip when this view and its parent differ in flipping, scale
// bounds to frame size, then move by the frame origin. Bounds 0,0 100x50 in a 200x100 frame at
// 10,20 map point 5,5 to 20,30.
CGAffineTransform NSView::transformToSuperview() const {
    std::shared_ptr<NSView> parent = superview();
    bool parentFlipped = parent ? parent->isFlipped() : false;
    // A zero-size bounds axis scales by 1 instead of dividing by zero.
    CGFloat sx = bounds_.size.width != 0 ? frame_.size.width / bounds_.size.width : 1;
    CGFloat sy = bounds_.size.height != 0 ? frame_.size.height / bounds_.size.height : 1;
    CGAffineTransform m = CGAffineTransformMakeTranslation(-bounds_.origin.x, -bounds_.origin.y);
    if (isFlipped() != parentFlipped) {
        // The flip maps y to bounds height minus y, before scaling.
        m = CGAffineTransformConcat(m, CGAffineTransformMake(1, 0, 0, -1, 0, bounds_.size.height));
    }
    m = CGAffineTransformConcat(m, CGAffineTransformMakeScale(sx, sy));
    return CGAffineTransformConcat(m, CGAffineTransformMakeTranslation(frame_.origin.x, frame_.origin.y));
}

CGAffineTransform NSView::transformToWindow() const {
    CGAffineTransform m = transformToSuperview();
    // Each ancestor's transform is applied after this one's, innermost first, so the top view's
    // frame origin comes last.
    for (std::shared_ptr<NSView> step = superview(); step; step = step->superview()) {
        m = CGAffineTransformConcat(m, step->transformToSuperview());
    }
    return m;
}

zkv::AnimatableValue NSView::presentationValue(std::string_view keyPath, CFTimeInterval now) const {
    return animations_.present(keyPath, modelValue(keyPath), now);
}

CGFloat NSView::presentedAlpha(CFTimeInterval now) const {
    // A non-numeric presentation value falls back to the model alpha, and the result is clamped to
    // 0…1 whatever the animation yields.
    return std::clamp(zkv::asNumber(presentationValue("alphaValue", now), alphaValue_), 0.0, 1.0);
}

zkv::AnimatableValue NSView::modelValue(std::string_view keyPath) const {
    if (keyPath == "frameOrigin") {
        return frame_.origin;
    }
    // Every key path other than frameOrigin is answered with the alpha.
    return alphaValue_;
}

void NSView::pruneAnimations(CFTimeInterval now) {
    animations_.prune(now);
}

bool NSView::hasRunningAnimations(CFTimeInterval now) const {
    return animations_.hasRunning(now);
}

void NSView::syncLayerGeometry() {
    if (!layer_) {
        return;
    }
    // The zero anchor point set in setWantsLayer makes the position the layer's corner, so the
    // frame origin is used directly.
    layer_->setBounds(bounds_);
    layer_->setPosition(frame_.origin);
}

void NSView::changed() {
    // Every state change must happen on the main thread.
    zkv::dispatch::assertMainThread();
    zkv::DisplayLink::setNeedsRedraw();
}
