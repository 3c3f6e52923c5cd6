// An animation of one property (named by its key path) from one value to another.
//
//     auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
//     spin->setToValue(NSNumber::numberWithDouble(2 * M_PI));
//     spin->setDuration(3);
//     spin->setRepeatCount(HUGE_VALF);
//     layer->addAnimationForKey(spin, "");
#pragma once

#include "platform/foundation/NSNumber.h"
#include "platform/quartzcore/AnimatableValue.h"
#include "platform/quartzcore/CAAnimation.h"

#include <memory>
#include <optional>
#include <string>

class CABasicAnimation final : public CAAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(std::string keyPath);

    const std::string& keyPath() const { return keyPath_; }

    // None: start from (or end at) the value the property shows when the animation takes over.
    const std::optional<zkv::AnimatableValue>& fromValue() const { return fromValue_; }
    void setFromValue(std::optional<zkv::AnimatableValue> value) { fromValue_ = std::move(value); }
    const std::optional<zkv::AnimatableValue>& toValue() const { return toValue_; }
    void setToValue(const std::shared_ptr<NSNumber>& number);

    std::shared_ptr<CAAnimation> copy() const override;

    // The value shown at `now` over `underlying` (what the property shows without this
    // animation), or none when the animation shows nothing then.
    std::optional<zkv::AnimatableValue> valueAt(CFTimeInterval now,
                                                const zkv::AnimatableValue& underlying) const;

private:
    friend class NSObject;
    explicit CABasicAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}

    std::string keyPath_;
    std::optional<zkv::AnimatableValue> fromValue_;
    std::optional<zkv::AnimatableValue> toValue_;
};
