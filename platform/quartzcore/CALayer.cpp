/*
 * Implements the layer's model properties, its sublayer tree and its animations. Setters of the
 * animatable properties read what is shown before the change, store the new model value and,
 * through didChange, may add an implicit animation from the old shown value; every change takes a
 * new process-wide revision and asks for a redraw. The presented methods combine model values with
 * running animations to give what is drawn at a media time, and the tree methods fold that state
 * over the sublayers.
 */
#include "platform/quartzcore/CALayer.h"

#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/CATransaction.h"
#include "platform/quartzcore/DisplayLink.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// One increasing counter for all layers, so the largest revision in a tree marks its latest
// change; didChangeAtOnce asserts the main thread before taking one.
std::uint64_t nextRevision() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Takes the z angle as atan2(m12, m11), so the result lies in -π…π and a full turn reads back near
// 0.
double rotationAngle(const CATransform3D& t) {
    return std::atan2(t.m12, t.m11);
}

} // namespace

std::shared_ptr<CALayer> CALayer::layer() {
    return construct<CALayer>();
}

CALayer::~CALayer() {
    CGColorRelease(backgroundColor_);
    CGImageRelease(contents_);
}

void CALayer::setBounds(CGRect bounds) {
    if (CGRectEqualToRect(bounds, bounds_)) {
        return;
    }
    // Read while the model still holds the old value, so an implicit animation starts from what is
    // drawn now, even part-way through an earlier animation.
    zkv::AnimatableValue before = presentationValue("bounds", CACurrentMediaTime());
    bounds_ = bounds;
    didChange("bounds", before);
}

void CALayer::setPosition(CGPoint position) {
    if (CGPointEqualToPoint(position, position_)) {
        return;
    }
    zkv::AnimatableValue before = presentationValue("position", CACurrentMediaTime());
    position_ = position;
    didChange("position", before);
}

void CALayer::setAnchorPoint(CGPoint anchorPoint) {
    if (CGPointEqualToPoint(anchorPoint, anchorPoint_)) {
        return;
    }
    // Anchor point changes are never animated.
    anchorPoint_ = anchorPoint;
    didChangeAtOnce();
}

CGRect CALayer::frame() const {
    // For example position (100,100), anchor (0.5,0.5) and bounds 40×20 give a frame at (80,90) of
    // 40×20.
    return CGRectMake(position_.x - anchorPoint_.x * bounds_.size.width,
                      position_.y - anchorPoint_.y * bounds_.size.height, bounds_.size.width,
                      bounds_.size.height);
}

void CALayer::setFrame(CGRect frame) {
    // Standardizing turns a negative size positive with the origin moved, so the anchor sums below
    // use the visible rectangle.
    frame = CGRectStandardize(frame);
    setPosition(CGPointMake(frame.origin.x + anchorPoint_.x * frame.size.width,
                            frame.origin.y + anchorPoint_.y * frame.size.height));
    // Only the size comes from the frame; the bounds origin stays. Position is set first, and each
    // setter may start its own implicit animation.
    setBounds(CGRect{bounds_.origin, frame.size});
}

void CALayer::setOpacity(float opacity) {
    if (opacity == opacity_) {
        return;
    }
    zkv::AnimatableValue before = presentationValue("opacity", CACurrentMediaTime());
    opacity_ = opacity;
    didChange("opacity", before);
}

void CALayer::setHidden(bool hidden) {
    if (hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    didChangeAtOnce();
}

void CALayer::setBackgroundColor(CGColorRef color) {
    if (CGColorEqualToColor(color, backgroundColor_)) {
        return;
    }
    zkv::AnimatableValue before = presentationValue("backgroundColor", CACurrentMediaTime());
    // Retaining before releasing means the old colour's release never touches the colour about to
    // be held.
    CGColorRetain(color);
    CGColorRelease(backgroundColor_);
    backgroundColor_ = color;
    didChange("backgroundColor", before);
}

void CALayer::setContents(CGImageRef image) {
    if (image == contents_) {
        return;
    }
    CGImageRetain(image);
    CGImageRelease(contents_);
    contents_ = image;
    didChangeAtOnce();
}

void CALayer::setContents(const std::shared_ptr<NSImage>& image) {
    // A null image clears the contents.
    setContents(image ? image->cgImage() : nullptr);
}

void CALayer::setShouldRasterize(bool rasterize) {
    if (rasterize == shouldRasterize_) {
        return;
    }
    shouldRasterize_ = rasterize;
    didChangeAtOnce();
}

void CALayer::setRasterizationScale(CGFloat scale) {
    if (scale == rasterizationScale_) {
        return;
    }
    rasterizationScale_ = scale;
    didChangeAtOnce();
}

void CALayer::setNeedsDisplay() {
    didChangeAtOnce();
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
    insertSublayerAtIndex(layer, sublayers_.size());
}

void CALayer::insertSublayerAtIndex(const std::shared_ptr<CALayer>& layer, std::size_t index) {
    // A layer inside its own subtree would make the tree a loop.
    for (const CALayer* step = this; step != nullptr; step = step->superlayer_.lock().get()) {
        if (step == layer.get()) {
            assert(!"a layer cannot become a sublayer of itself or of a layer below it");
            return;
        }
    }
    if (!layer) {
        return;
    }
    // The local reference keeps the layer alive while it leaves its old parent, whose vector may
    // hold its last strong reference.
    std::shared_ptr<CALayer> keep = layer;
    keep->detachFromSuperlayer();
    // An index past the end appends.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    // The child keeps only a weak link up, while the parent's vector owns the child.
    keep->superlayer_ = sharedAs<CALayer>();
    didChangeAtOnce();
}

void CALayer::removeFromSuperlayer() {
    // Holds this layer while it leaves the parent's vector, which may be its last owner; the
    // parent then takes a new revision for the removal.
    std::shared_ptr<CALayer> keep = sharedAs<CALayer>();
    std::shared_ptr<CALayer> parent = superlayer();
    detachFromSuperlayer();
    if (parent) {
        parent->didChangeAtOnce();
    }
}

void CALayer::detachFromSuperlayer() {
    if (std::shared_ptr<CALayer> parent = superlayer()) {
        // Erases by identity; a layer sits at most once in a parent, since inserting detaches it
        // first.
        std::erase_if(parent->sublayers_,
                      [this](const std::shared_ptr<CALayer>& child) { return child.get() == this; });
    }
    superlayer_.reset();
}

void CALayer::addAnimationForKey(const std::shared_ptr<CABasicAnimation>& animation, std::string key) {
    zkv::dispatch::assertMainThread();
    if (!animation) {
        return;
    }
    // Handed on as a weak owner, so the animation set and the scheduler do not keep the layer
    // alive.
    std::shared_ptr<zkv::Animatable> self = sharedAs<CALayer>();
    animations_.add(*animation, std::move(key), self);
}

void CALayer::removeAnimationForKey(std::string_view key) {
    animations_.remove(key);
    // Asks for a frame so the removal is drawn; the revision is not changed.
    zkv::DisplayLink::setNeedsRedraw();
}

void CALayer::removeAllAnimations() {
    animations_.removeAll();
    zkv::DisplayLink::setNeedsRedraw();
}

std::shared_ptr<CABasicAnimation> CALayer::animationForKey(std::string_view key) const {
    return animations_.find(key);
}

std::vector<std::string> CALayer::animationKeys() const {
    return animations_.keys();
}

zkv::AnimatableValue CALayer::presentationValue(std::string_view keyPath, CFTimeInterval now) const {
    return animations_.present(keyPath, modelValue(keyPath), now);
}

float CALayer::presentedOpacity(CFTimeInterval now) const {
    // The model opacity stands in when the shown value is not a number, and the result is clamped
    // to 0…1 whatever the animation yields.
    return std::clamp(static_cast<float>(zkv::asNumber(presentationValue("opacity", now), opacity_)), 0.0f,
                      1.0f);
}

CATransform3D CALayer::presentedTransform(CFTimeInterval now) const {
    double modelAngle = rotationAngle(transform_);
    double shownAngle = zkv::asNumber(presentationValue("transform.rotation.z", now), modelAngle);
    // With no change to the angle the model matrix comes back as it is; otherwise only the
    // difference is rotated on top, keeping the rest of the model transform.
    if (shownAngle == modelAngle) {
        return transform_;
    }
    return CATransform3DRotate(transform_, shownAngle - modelAngle, 0, 0, 1);
}

CGAffineTransform CALayer::presentedTransformToSuperlayer(CFTimeInterval now) const {
    CGRect bounds = zkv::asRect(presentationValue("bounds", now), bounds_);
    CGPoint position = zkv::asPoint(presentationValue("position", now), position_);
    // Moves the anchor point of the presented bounds to the origin, rotates there, then moves to
    // the presented position: bounds 40×20 at the origin, anchor (0.5,0.5), position (100,100) and
    // no rotation map local (0,0) to (80,90).
    CGAffineTransform m =
        CGAffineTransformMakeTranslation(-bounds.origin.x - anchorPoint_.x * bounds.size.width,
                                         -bounds.origin.y - anchorPoint_.y * bounds.size.height);
    m = CGAffineTransformConcat(m, CATransform3DGetAffineTransform(presentedTransform(now)));
    return CGAffineTransformConcat(m, CGAffineTransformMakeTranslation(position.x, position.y));
}

bool CALayer::treeHasRunningAnimations(CFTimeInterval now) const {
    return hasRunningAnimations(now) ||
           std::any_of(sublayers_.begin(), sublayers_.end(), [now](const std::shared_ptr<CALayer>& child) {
               return child->treeHasRunningAnimations(now);
           });
}

bool CALayer::treeContentHasRunningAnimations(CFTimeInterval now) const {
    // This layer's own position, opacity and z rotation animations are left out here, while every
    // running animation of a sublayer still counts.
    return animations_.hasRunningExcept(now, {"position", "opacity", "transform.rotation.z"}) ||
           std::any_of(sublayers_.begin(), sublayers_.end(), [now](const std::shared_ptr<CALayer>& child) {
               return child->treeHasRunningAnimations(now);
           });
}

std::uint64_t CALayer::treeRevision() const {
    // Revisions only grow, so the subtree's largest one rises whenever any layer in it changes.
    std::uint64_t revision = revision_;
    for (const std::shared_ptr<CALayer>& child : sublayers_) {
        revision = std::max(revision, child->treeRevision());
    }
    return revision;
}

zkv::AnimatableValue CALayer::modelValue(std::string_view keyPath) const {
    keyPath = zkv::AnimationSet::canonicalKeyPath(keyPath);
    if (keyPath == "bounds") {
        return bounds_;
    }
    if (keyPath == "position") {
        return position_;
    }
    if (keyPath == "opacity") {
        return static_cast<double>(opacity_);
    }
    if (keyPath == "backgroundColor") {
        return zkv::RGBA::fromCGColor(backgroundColor_);
    }
    if (keyPath == "transform.rotation.z") {
        return rotationAngle(transform_);
    }
    // Any other key path reads as the number 0.
    return 0.0;
}

bool CALayer::animatesKeyPath(std::string_view keyPath) const {
    // Expects a canonical key path: "transform.rotation" is not listed, and AnimationSet::add
    // canonicalizes before asking.
    return keyPath == "bounds" || keyPath == "position" || keyPath == "opacity" ||
           keyPath == "backgroundColor" || keyPath == "transform.rotation.z";
}

void CALayer::pruneAnimations(CFTimeInterval now) {
    animations_.prune(now);
}

bool CALayer::hasRunningAnimations(CFTimeInterval now) const {
    return animations_.hasRunning(now);
}

void CALayer::didChange(std::string_view keyPath, const zkv::AnimatableValue& shownBefore) {
    if (implicitAnimationApplies()) {
        // The implicit animation has only a from value, so it ends at the new model value read
        // through the missing to value; keyed by its key path, it replaces an earlier implicit
        // animation of the same property.
        auto implicit = CABasicAnimation::animationWithKeyPath(std::string(keyPath));
        implicit->setFromValue(shownBefore);
        implicit->setDuration(CATransaction::animationDuration());
        std::shared_ptr<CAMediaTimingFunction> pace = CATransaction::animationTimingFunction();
        implicit->setTimingFunction(
            pace ? pace : CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionDefault));
        addAnimationForKey(implicit, std::string(keyPath));
    }
    didChangeAtOnce();
}

void CALayer::didChangeAtOnce() {
    zkv::dispatch::assertMainThread();
    revision_ = nextRevision();
    zkv::DisplayLink::setNeedsRedraw();
}

bool CALayer::implicitAnimationApplies() const {
    // No implicit animation when actions are disabled, when the transaction's duration is not
    // positive, or when the layer backs a view.
    if (CATransaction::disableActions() || CATransaction::animationDuration() <= 0 || backsView_) {
        return false;
    }
    // Otherwise it animates inside an open transaction, or outside one once presented_ is set.
    return CATransaction::isOpen() || presented_;
}
