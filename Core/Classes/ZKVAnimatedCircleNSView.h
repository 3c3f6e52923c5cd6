// The "single_loop" picture turning endlessly over the rings, and above it the state circle,
// clear until the conversion screen colours it.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/nib/NSCoder.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <memory>

class ZKVAnimatedCircleNSView final : public NSView {
public:
    static std::shared_ptr<ZKVAnimatedCircleNSView> initWithFrame(NSRect frame);
    // Made only in code: stops the program.
    [[noreturn]] static std::shared_ptr<ZKVAnimatedCircleNSView>
    initWithCoder(const std::shared_ptr<NSCoder>& coder);

    const std::shared_ptr<CAShapeLayer>& CACircleLayer() const { return circleLayer_; }

private:
    friend class NSObject;
    explicit ZKVAnimatedCircleNSView(NSRect frame);
    void didInit() override;

    std::shared_ptr<CALayer> loopLayer_;
    std::shared_ptr<CAShapeLayer> circleLayer_;
};
