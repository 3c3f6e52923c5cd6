// Two white half-circle arcs on the artwork's circle whose strokeEnd shows the progress; both
// turn endlessly in step.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/nib/NSCoder.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <memory>
#include <vector>

class ZKVAnimatedProgressNSView final : public NSView {
public:
    static std::shared_ptr<ZKVAnimatedProgressNSView> initWithFrame(NSRect frame);
    // Made only in code: stops the program.
    [[noreturn]] static std::shared_ptr<ZKVAnimatedProgressNSView>
    initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // The upper arc, then the lower one.
    const std::vector<std::shared_ptr<CAShapeLayer>>& CAProgressArcs() const { return arcs_; }

private:
    friend class NSObject;
    explicit ZKVAnimatedProgressNSView(NSRect frame);
    void didInit() override;

    std::vector<std::shared_ptr<CAShapeLayer>> arcs_;
};
