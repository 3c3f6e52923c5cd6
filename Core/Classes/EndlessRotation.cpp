/*
 * Each call builds a new animation, so layers given separate calls spin independently. Only the
 * end value is set, so the turn starts from the layer's current rotation.
 */
#include "Core/Classes/EndlessRotation.h"

#include "platform/foundation/NSNumber.h"

#include <cmath>

namespace zkv {

std::shared_ptr<CABasicAnimation> endlessRotation() {
    auto rotation = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    // One full turn, 2π radians.
    rotation->setToValue(NSNumber::numberWithDouble(6.283185307179586));
    rotation->setDuration(3.0);
    rotation->setFillMode(kCAFillModeForwards);
    // HUGE_VALF as the repeat count makes Core Animation repeat without end.
    rotation->setRepeatCount(HUGE_VALF);
    rotation->setRemovedOnCompletion(false);
    return rotation;
}

} // namespace zkv
