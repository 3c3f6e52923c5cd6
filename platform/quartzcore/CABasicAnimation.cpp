/*
 * Builds one-property animations and evaluates them: valueAt turns the timing inherited from
 * CAAnimation into a progress and interpolates between the from and to values, filling either
 * missing end with the value underneath.
 */
#include "platform/quartzcore/CABasicAnimation.h"

namespace {

std::optional<zkv::AnimatableValue> numberValue(const std::shared_ptr<NSNumber>& number) {
    if (!number) {
        return std::nullopt;
    }
    // A number becomes a double, so a to value set here mixes smoothly only with a number
    // underneath; a point or rect under it makes the value jump at the end.
    return number->doubleValue();
}

} // namespace

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath) {
    return construct<CABasicAnimation>(std::move(keyPath));
}

void CABasicAnimation::setToValue(const std::shared_ptr<NSNumber>& number) {
    toValue_ = numberValue(number);
}

// Copies each timing field through its setter; the timing function object is shared with the
// original, not duplicated.
std::shared_ptr<CAAnimation> CABasicAnimation::copy() const {
    auto twin = animationWithKeyPath(keyPath_);
    twin->setDuration(duration());
    twin->setBeginTime(beginTime());
    twin->setRepeatCount(repeatCount());
    twin->setFillMode(fillMode());
    twin->setRemovedOnCompletion(isRemovedOnCompletion());
    twin->setTimingFunction(timingFunction());
    twin->fromValue_ = fromValue_;
    twin->toValue_ = toValue_;
    return twin;
}

std::optional<zkv::AnimatableValue> CABasicAnimation::valueAt(CFTimeInterval now,
                                                              const zkv::AnimatableValue& underlying) const {
    std::optional<double> progress = progressAt(now);
    if (!progress) {
        return std::nullopt;
    }
    // With neither end set, both fall back to the underlying value, so the animation shows no
    // change while it runs.
    return zkv::interpolate(fromValue_.value_or(underlying), toValue_.value_or(underlying), *progress);
}
