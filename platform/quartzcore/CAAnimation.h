// The timing every layer animation shares: when it starts, how long one pass lasts, how often it
// repeats and what it shows before and after.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/quartzcore/CABase.h"
#include "platform/quartzcore/CAMediaTimingFunction.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kCAFillModeRemoved = "removed";
inline constexpr std::string_view kCAFillModeForwards = "forwards";
inline constexpr std::string_view kCAFillModeBackwards = "backwards";
inline constexpr std::string_view kCAFillModeBoth = "both";

class CAAnimation : public NSObject {
public:
    // 0 means the default of 0.25 s.
    CFTimeInterval duration() const { return duration_; }
    void setDuration(CFTimeInterval duration) { duration_ = duration; }
    // Media time of the start; 0 means "when added to a layer".
    CFTimeInterval beginTime() const { return beginTime_; }
    void setBeginTime(CFTimeInterval beginTime) { beginTime_ = beginTime; }
    // Passes to run; 0 means one, HUGE_VALF (infinity) means forever.
    float repeatCount() const { return repeatCount_; }
    void setRepeatCount(float repeatCount) { repeatCount_ = repeatCount; }
    const std::string& fillMode() const { return fillMode_; }
    void setFillMode(std::string_view fillMode) { fillMode_ = fillMode; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    // None means linear.
    const std::shared_ptr<CAMediaTimingFunction>& timingFunction() const { return timingFunction_; }
    void setTimingFunction(std::shared_ptr<CAMediaTimingFunction> function) {
        timingFunction_ = std::move(function);
    }

    // A copy, as a layer keeps one of its own when the animation is added.
    virtual std::shared_ptr<CAAnimation> copy() const = 0;

    // The paced share (0…1) of the current pass at media time `now`, or none when the animation
    // shows nothing then (before its start or after its end, by the fill mode).
    std::optional<double> progressAt(CFTimeInterval now) const;
    // Media time at which the last pass ends; infinity for an endless animation.
    CFTimeInterval endTime() const;
    bool hasEndedAt(CFTimeInterval now) const { return now >= endTime(); }

private:
    CFTimeInterval passDuration() const;
    bool fillsForwards() const;
    bool fillsBackwards() const;

    CFTimeInterval duration_ = 0;
    CFTimeInterval beginTime_ = 0;
    float repeatCount_ = 0;
    std::string fillMode_{kCAFillModeRemoved};
    bool removedOnCompletion_ = true;
    std::shared_ptr<CAMediaTimingFunction> timingFunction_;
};
