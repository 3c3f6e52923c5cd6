// A linear blend between two colours, drawn inside a path.
#pragma once

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"

#include <memory>

class NSGradient final : public NSObject {
public:
    // None when either colour is missing.
    static std::shared_ptr<NSGradient> initWithStartingColorEndingColor(const std::shared_ptr<NSColor>& start,
                                                                        const std::shared_ptr<NSColor>& end);

    const std::shared_ptr<NSColor>& startingColor() const { return start_; }
    const std::shared_ptr<NSColor>& endingColor() const { return end_; }

    // Fills the path; the start colour lies at the side the angle (degrees, counter-clockwise
    // from the x axis) points away from. With the current context's shadow, if any.
    void drawInBezierPathAngle(const NSBezierPath& path, CGFloat angle) const;

private:
    friend class NSObject;
    NSGradient(std::shared_ptr<NSColor> start, std::shared_ptr<NSColor> end)
        : start_(std::move(start)), end_(std::move(end)) {}

    std::shared_ptr<NSColor> start_;
    std::shared_ptr<NSColor> end_;
};
