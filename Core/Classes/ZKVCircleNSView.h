// The conversion screen's 29 fixed concentric rings, fading outwards; the screen dims and
// brightens them through CACirclesLayer's opacity.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/nib/NSCoder.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <memory>
#include <vector>

class ZKVCircleNSView final : public NSView {
public:
    static std::shared_ptr<ZKVCircleNSView> initWithFrame(NSRect frame);
    // Made only in code: stops the program.
    [[noreturn]] static std::shared_ptr<ZKVCircleNSView> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    const std::shared_ptr<CALayer>& CACirclesLayer() const { return circlesLayer_; }
    // Innermost first.
    const std::vector<std::shared_ptr<CAShapeLayer>>& CACircles() const { return circles_; }

    void drawRect(NSRect dirtyRect) override;

private:
    friend class NSObject;
    explicit ZKVCircleNSView(NSRect frame);
    void didInit() override;

    std::shared_ptr<CALayer> circlesLayer_;
    std::vector<std::shared_ptr<CAShapeLayer>> circles_;
};
