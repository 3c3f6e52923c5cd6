// A rectangle of the window's content: its frame in the superview's coordinates, its bounds in
// its own (unflipped unless isFlipped), subviews back to front, an alpha value that animates
// through animator(), and, when it wants one, a backing layer that holds sublayers.
//
//     auto view = NSView::initWithFrame(NSMakeRect(0, 15, 450, 550));
//     view->setWantsLayer(true);
//     view->layer()->addSublayer(rings);
//     content->addSubview(view);
//
// A subclass befriends NSObject, takes NSView's constructors (the frame, or an interface file's
// archive) and makes itself with construct; what needs the view shared (adding subviews) goes in
// didInit, which runs on the owned view (see NSObject.h):
//
//     static std::shared_ptr<RingView> initWithFrame(NSRect frame) { return construct<RingView>(frame); }
//     void didInit() override { NSView::didInit(); addSubview(label_); layer()->addSublayer(ring_); }
//
// and for a class that interface files name, `return construct<RingView>(coder);` in its initWithCoder.
#pragma once

#include "platform/appkit/NSGraphics.h"
#include "platform/appkit/events/NSResponder.h"
#include "platform/appkit/nib/NSCoder.h"
#include "platform/quartzcore/AnimationSet.h"
#include "platform/quartzcore/CALayer.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class NSViewController;
class NSWindow;

namespace zkv {
class ViewAnimator;
}

class NSView : public NSResponder, public zkv::Animatable {
public:
    static std::shared_ptr<NSView> initWithFrame(NSRect frame);
    // Reads "frame", "hidden", "alphaValue" and "wantsLayer" from the archive.
    static std::shared_ptr<NSView> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // Geometry. Setting the frame's size sizes the bounds; the bounds' origin stays.
    NSRect frame() const { return frame_; }
    void setFrame(NSRect frame);
    NSRect bounds() const { return bounds_; }
    void setBounds(NSRect bounds);
    virtual bool isFlipped() const { return false; }

    // The tree. Adding a view that has a superview moves it. Adding one above itself is a programming error
    // (ignored in release builds).
    const std::vector<std::shared_ptr<NSView>>& subviews() const { return subviews_; }
    std::shared_ptr<NSView> superview() const { return superview_.lock(); }
    std::shared_ptr<NSWindow> window() const { return window_.lock(); }
    // On top of the other subviews.
    void addSubview(const std::shared_ptr<NSView>& view);
    // Just above or below `relativeTo`; when that is not a subview (none, or this view itself),
    // above all or below all.
    void addSubviewPositionedRelativeTo(const std::shared_ptr<NSView>& view, NSWindowOrderingMode place,
                                        const std::shared_ptr<NSView>& relativeTo);
    void removeFromSuperview();
    bool isDescendantOf(const NSView& view) const;

    // Looks. Alpha is clamped to 0…1 when drawn; setting it directly ends a fade of it.
    CGFloat alphaValue() const { return alphaValue_; }
    void setAlphaValue(CGFloat alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool wantsLayer() const { return wantsLayer_; }
    // True makes the backing layer (sized to the bounds) if there is none yet.
    void setWantsLayer(bool wants);
    const std::shared_ptr<CALayer>& layer() const { return layer_; }
    // Whether the subviews show only inside the bounds, as in a scrolling view's clip view.
    virtual bool clipsToBounds() const { return false; }
    // A proxy whose setters animate over the current animation context's duration.
    std::shared_ptr<zkv::ViewAnimator> animator();

    // Drawing, in the view's own coordinates with the current NSGraphicsContext set.
    virtual void drawRect(NSRect dirtyRect);
    void setNeedsDisplay(bool needs);
    // Grows each time the view is marked for display: what it drew before is out of date.
    std::uint64_t displayRevision() const { return displayRevision_; }
    // Marks the view and every view below it for display.
    void setNeedsDisplayInTree();

    // Coordinates: from or to another view of the same window, or the window's when none.
    NSPoint convertPointFromView(NSPoint point, const std::shared_ptr<NSView>& view) const;
    NSPoint convertPointToView(NSPoint point, const std::shared_ptr<NSView>& view) const;
    NSRect convertRectToView(NSRect rect, const std::shared_ptr<NSView>& view) const;
    // The frontmost visible view under `point` (in the superview's coordinates), or none.
    virtual std::shared_ptr<NSView> hitTest(NSPoint point);
    // Maps the view's own coordinates to its superview's.
    CGAffineTransform transformToSuperview() const;

    // Called after the frame's size changed; by default does nothing (subviews keep their frames).
    virtual void resizeSubviewsWithOldSize(NSSize) {}
    // Called after the view joins or leaves a window or a superview.
    virtual void viewDidMoveToWindow() {}
    virtual void viewDidMoveToSuperview() {}

    // Presentation: the alpha that is drawn at media time `now`.
    zkv::AnimatableValue presentationValue(std::string_view keyPath, CFTimeInterval now) const;
    CGFloat presentedAlpha(CFTimeInterval now) const;

    zkv::AnimatableValue modelValue(std::string_view keyPath) const override;
    bool animatesKeyPath(std::string_view keyPath) const override {
        return keyPath == "alphaValue" || keyPath == "frameOrigin";
    }
    void pruneAnimations(CFTimeInterval now) override;
    bool hasRunningAnimations(CFTimeInterval now) const override;

    // For the view controller that owns this view as its root, and for the window.
    void setOwningController(const std::shared_ptr<NSViewController>& controller) {
        owningController_ = controller;
    }
    void moveToWindow(const std::shared_ptr<NSWindow>& window);

protected:
    friend class NSObject;
    explicit NSView(NSRect frame);
    // Reads "frame", "hidden", "alphaValue" and "wantsLayer".
    explicit NSView(const std::shared_ptr<NSCoder>& coder);

private:
    friend class zkv::ViewAnimator;

    void insertSubviewAt(const std::shared_ptr<NSView>& view, std::size_t index);
    void detachFromSuperview();
    CGAffineTransform transformToWindow() const;
    void syncLayerGeometry();
    void changed();

    NSRect frame_;
    NSRect bounds_;
    CGFloat alphaValue_ = 1;
    bool hidden_ = false;
    bool wantsLayer_ = false;
    std::uint64_t displayRevision_ = 0;
    std::shared_ptr<CALayer> layer_;
    std::vector<std::shared_ptr<NSView>> subviews_;
    std::weak_ptr<NSView> superview_;
    std::weak_ptr<NSWindow> window_;
    std::weak_ptr<NSViewController> owningController_;
    zkv::AnimationSet animations_;
};
