// The redraw that a conversion gives a decoded photo before writing it: half its size in points.
//
//     std::shared_ptr<NSImage> output =
//     zkv::redrawnAtHalfSize(*convertToNSImage::fromHEVCDecodedData(photo));
#pragma once

#include "platform/imageio/NSImage.h"

#include <memory>

namespace zkv {

// A new image of half the picture's size in points with the whole picture copied into it. Focus renders
// at NSImage's backing scale factor of 2, so the pixels keep the picture's full size.
std::shared_ptr<NSImage> redrawnAtHalfSize(const NSImage& picture);

} // namespace zkv
