// Drawing a source onto a canvas under any affine transform by nearest-neighbour sampling.
#pragma once

#include "platform/cg/CGGeometry.h"
#include "platform/cg/PixelBuffers.h"

namespace zkv::cg {

// Every canvas pixel of region whose centre, taken through canvasToSource (canvas and source pixel
// coordinates, both y down), falls inside the source takes the source pixel it falls in.
void sampleNearest(const SourcePixels& source, const CanvasPixels& canvas, CGAffineTransform canvasToSource,
                   PixelRegion region, Compositing compositing);

} // namespace zkv::cg
