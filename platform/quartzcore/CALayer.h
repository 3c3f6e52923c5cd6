// A Core Animation layer: geometry, opacity, background, an image as contents, sublayers and
// animations. Setting a property changes its model value at once; animations (explicit, or the
// implicit ones a change starts) only change what is drawn, read through presentationValue().
//
//     auto layer = CALayer::layer();
//     layer->setFrame(CGRectMake(95, 144.5, 260, 260));
//     layer->setContents(image);
//     view->layer()->addSublayer(layer);
//
// A subclass makes itself with construct and adds its sublayers in didInit (see NSObject.h).
#pragma once

#include "platform/cg/CGColor.h"
#include "platform/cg/CGImage.h"
#include "platform/foundation/NSObject.h"
#include "platform/imageio/NSImage.h"
#include "platform/quartzcore/AnimationSet.h"
#include "platform/quartzcore/CATransform3D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CALayer : public NSObject, public zkv::Animatable {
public:
    static std::shared_ptr<CALayer> layer();
    ~CALayer() override;

    // Geometry. The frame is derived: position minus anchorPoint times the bounds' size.
    CGRect bounds() const { return bounds_; }
    void setBounds(CGRect bounds);
    CGPoint position() const { return position_; }
    void setPosition(CGPoint position);
    // In units of the bounds' size; (0.5, 0.5), the centre, by default.
    void setAnchorPoint(CGPoint anchorPoint);
    CGRect frame() const;
    // Keeps the bounds' origin; moves the position and sizes the bounds.
    void setFrame(CGRect frame);
    const CATransform3D& transform() const { return transform_; }

    // Looks. Opacity is clamped to 0…1 when drawn.
    float opacity() const { return opacity_; }
    void setOpacity(float opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // Retained; null is no background.
    void setBackgroundColor(CGColorRef color);
    // Retained; drawn scaled to fill the bounds.
    CGImageRef contents() const { return contents_; }
    void setContents(CGImageRef image);
    // An image's picture (none for none or an image without pixels).
    void setContents(const std::shared_ptr<NSImage>& image);
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool rasterize);
    CGFloat rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(CGFloat scale);
    void setNeedsDisplay();

    // The tree. Adding a layer that has a superlayer moves it. Adding one above itself is a programming error
    // (ignored in release builds).
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayerAtIndex(const std::shared_ptr<CALayer>& layer, std::size_t index);
    void removeFromSuperlayer();

    // Animations. Adding keeps a copy; an empty key adds one that no key reaches.
    void addAnimationForKey(const std::shared_ptr<CABasicAnimation>& animation, std::string key);
    void removeAnimationForKey(std::string_view key);
    void removeAllAnimations();
    std::shared_ptr<CABasicAnimation> animationForKey(std::string_view key) const;
    std::vector<std::string> animationKeys() const;

    // What is drawn at media time `now`: the model value under the running animations.
    // Key paths: "bounds", "position", "opacity", "backgroundColor", "transform.rotation.z" and
    // those of subclasses.
    zkv::AnimatableValue presentationValue(std::string_view keyPath, CFTimeInterval now) const;
    float presentedOpacity(CFTimeInterval now) const;
    CATransform3D presentedTransform(CFTimeInterval now) const;
    // Maps the layer's own coordinates (those of its bounds) to its superlayer's, at `now`.
    CGAffineTransform presentedTransformToSuperlayer(CFTimeInterval now) const;

    // Whether this layer or a sublayer has an animation that still changes what is drawn.
    bool treeHasRunningAnimations(CFTimeInterval now) const;
    // The same, leaving out this layer's own place, turn and opacity: what a bitmap of the
    // layer's tree holds changes only while this is true.
    bool treeContentHasRunningAnimations(CFTimeInterval now) const;
    // A stamp that grows with every change of this layer.
    std::uint64_t revision() const { return revision_; }
    // The same for this layer or any layer below it.
    std::uint64_t treeRevision() const;

    // The window layer marks a layer once it has drawn it: from then on a change outside any
    // transaction animates implicitly, as a layer on screen does.
    void markPresented() { presented_ = true; }
    // A view's backing layer changes at once unless a transaction asks for animation.
    void setBacksView(bool backsView) { backsView_ = backsView; }

    zkv::AnimatableValue modelValue(std::string_view keyPath) const override;
    bool animatesKeyPath(std::string_view keyPath) const override;
    void pruneAnimations(CFTimeInterval now) override;
    bool hasRunningAnimations(CFTimeInterval now) const override;

protected:
    friend class NSObject;
    CALayer() = default;

    // Every animatable setter calls this after changing the model value, with the value that
    // was shown just before: it starts the implicit animation when one applies and asks for a
    // redraw.
    void didChange(std::string_view keyPath, const zkv::AnimatableValue& shownBefore);
    // A change that never animates.
    void didChangeAtOnce();

private:
    bool implicitAnimationApplies() const;
    void detachFromSuperlayer();

    CGRect bounds_ = CGRectZero;
    CGPoint position_ = CGPointZero;
    CGPoint anchorPoint_{0.5, 0.5};
    CATransform3D transform_ = CATransform3DIdentity;
    float opacity_ = 1;
    bool hidden_ = false;
    CGColorRef backgroundColor_ = nullptr;
    CGImageRef contents_ = nullptr;
    bool shouldRasterize_ = false;
    CGFloat rasterizationScale_ = 1;
    bool presented_ = false;
    bool backsView_ = false;
    std::uint64_t revision_ = 0;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
    zkv::AnimationSet animations_;
};
