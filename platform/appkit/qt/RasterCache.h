// The bitmaps of rasterised layers: a layer that asks for rasterisation is drawn, with its
// sublayers, into a bitmap at its rasterisation scale and composited from there until it or a
// layer below it changes or animates.
#pragma once

#include "platform/appkit/qt/ObjectCache.h"
#include "platform/quartzcore/CALayer.h"

#include <QImage>
#include <cstdint>

namespace zkv::qt {

struct RasterBitmap {
    std::uint64_t revision = 0;
    CGRect box = CGRectZero;  // in the layer's own coordinates
    QImage image;             // null until first drawn
    bool transparent = false; // nothing of it shows (a clear stroke): not drawn
};

using RasterCache = ObjectCache<CALayer, RasterBitmap>;

} // namespace zkv::qt
