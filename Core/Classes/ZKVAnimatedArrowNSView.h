// A downward arrow over the circle's centre, drawn clear: it shows only while a drag hovers.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/nib/NSCoder.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <memory>

class ZKVAnimatedArrowNSView final : public NSView {
public:
    static std::shared_ptr<ZKVAnimatedArrowNSView> initWithFrame(NSRect frame);
    // Made only in code: stops the program.
    [[noreturn]] static std::shared_ptr<ZKVAnimatedArrowNSView>
    initWithCoder(const std::shared_ptr<NSCoder>& coder);

    const std::shared_ptr<CAShapeLayer>& CAArrowLayer() const { return arrowLayer_; }

private:
    friend class NSObject;
    explicit ZKVAnimatedArrowNSView(NSRect frame);
    void didInit() override;

    std::shared_ptr<CAShapeLayer> arrowLayer_;
};
