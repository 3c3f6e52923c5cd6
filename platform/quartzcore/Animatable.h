// An object that holds running animations (a layer, or a view animated through its animator).
#pragma once

#include "platform/quartzcore/AnimatableValue.h"
#include "platform/quartzcore/CABase.h"

#include <string_view>

namespace zkv {

class Animatable {
public:
    virtual ~Animatable() = default;

    // Drops the animations that have ended and are removed on completion.
    virtual void pruneAnimations(CFTimeInterval now) = 0;
    // Whether some animation still changes what is drawn after `now`.
    virtual bool hasRunningAnimations(CFTimeInterval now) const = 0;
    // The property's model value, as it is when no animation runs.
    virtual AnimatableValue modelValue(std::string_view keyPath) const = 0;
    // Whether the object has the property `keyPath` (canonical) that an animation can change.
    virtual bool animatesKeyPath(std::string_view keyPath) const = 0;
};

} // namespace zkv
