// The turn of the loop and the progress arcs: one full counter-clockwise turn every 3 seconds,
// forever, never removed.
#pragma once

#include "platform/quartzcore/CABasicAnimation.h"

#include <memory>

namespace zkv {

std::shared_ptr<CABasicAnimation> endlessRotation();

} // namespace zkv
