// The demo's window: a dark backdrop, 29 fading rings (rasterised), an image turning once every
// three seconds, a white arc drawn half way, and a title drawn by a view.
#pragma once

#include "platform/appkit/NSWindow.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <memory>

namespace zkv::demo {

struct DemoScene {
    std::shared_ptr<NSWindow> window;
    std::shared_ptr<CALayer> rings;
    std::shared_ptr<CALayer> loop;
    std::shared_ptr<CAShapeLayer> arc;

    static DemoScene make();
};

} // namespace zkv::demo
