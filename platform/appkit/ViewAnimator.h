// What NSView::animator() returns: setters that give the view its new model value at once and
// animate what is drawn from the value shown now, over the current animation context's duration.
#pragma once

#include "platform/appkit/NSGeometry.h"
#include "platform/quartzcore/AnimatableValue.h"

#include <memory>
#include <string_view>

class NSView;

namespace zkv {

class ViewAnimator final {
public:
    explicit ViewAnimator(std::weak_ptr<NSView> view) : view_(std::move(view)) {}

    void setAlphaValue(CGFloat alpha);

private:
    void animate(NSView& view, std::string_view keyPath, const AnimatableValue& shownBefore);

    std::weak_ptr<NSView> view_;
};

} // namespace zkv
