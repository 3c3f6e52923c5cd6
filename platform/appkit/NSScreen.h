// The screen the window shows on: its size in points and its pixels per point. The window layer
// sets both from the real screen; headless they are 1440 x 900 at 1 pixel per point.
#pragma once

#include "platform/appkit/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include <memory>

class NSScreen final : public NSObject {
public:
    static std::shared_ptr<NSScreen> mainScreen();

    NSRect frame() const { return frame_; }
    CGFloat backingScaleFactor() const { return backingScaleFactor_; }

    // For the window layer.
    static void setMainScreenMetrics(NSRect frame, CGFloat backingScaleFactor);

private:
    friend class NSObject;
    NSScreen(NSRect frame, CGFloat scale) : frame_(frame), backingScaleFactor_(scale) {}

    NSRect frame_;
    CGFloat backingScaleFactor_;
};
