/*
 * Derives an animation's timing from its begin time, pass length and repeat count, maps a media
 * time to the share of the current pass, and applies the timing function last.
 */
#include "platform/quartzcore/CAAnimation.h"

#include <cmath>
#include <limits>

std::optional<double> CAAnimation::progressAt(CFTimeInterval now) const {
    CFTimeInterval elapsed = now - beginTime_;
    double share = 0;
    // Before the start, a backward fill shows share 0, the start of the first pass.
    if (elapsed < 0) {
        if (!fillsBackwards()) {
            return std::nullopt;
        }
    } else if (now >= endTime()) {
        if (!fillsForwards()) {
            return std::nullopt;
        }
        // A whole number of passes ends at the end of a pass; a fraction part-way through one.
        double passes = repeatCount_ > 0 ? repeatCount_ : 1;
        double fraction = passes - std::floor(passes);
        // For example repeatCount 2.5 gives fraction 0.5, so a forward fill holds the middle of a
        // pass; repeatCount 2 gives 0, so it holds share 1, the end.
        share = fraction > 0 ? fraction : 1;
    } else {
        // For example a 2 s pass with 5 s elapsed gives fmod 1 and share 0.5, half-way through the
        // third pass.
        share = std::fmod(elapsed, passDuration()) / passDuration();
    }
    return timingFunction_ ? timingFunction_->valueAt(share) : share;
}

CFTimeInterval CAAnimation::endTime() const {
    // An infinite repeat count never ends, so hasEndedAt stays false and such an animation keeps
    // its owner watched.
    if (std::isinf(repeatCount_)) {
        return std::numeric_limits<double>::infinity();
    }
    double passes = repeatCount_ > 0 ? repeatCount_ : 1;
    return beginTime_ + passDuration() * passes;
}

CFTimeInterval CAAnimation::passDuration() const {
    return duration_ > 0 ? duration_ : 0.25;
}

bool CAAnimation::fillsForwards() const {
    return fillMode_ == kCAFillModeForwards || fillMode_ == kCAFillModeBoth;
}

bool CAAnimation::fillsBackwards() const {
    return fillMode_ == kCAFillModeBackwards || fillMode_ == kCAFillModeBoth;
}
