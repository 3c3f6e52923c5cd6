// The bitmaps of rasterised layers: a layer that asks for rasterisation is drawn, with its
// sublayers, into a bitmap at its rasterisation scale and composited from there until it or a
// layer below it changes or animates.
#pragma once

#include "platform/quartzcore/CALayer.h"

#include <QImage>
#include <cstdint>
#include <map>
#include <memory>

namespace zkv::qt {

class RasterCache final {
public:
    struct Entry {
        std::weak_ptr<CALayer> layer;
        std::uint64_t revision = 0;
        CGRect box = CGRectZero; // in the layer's own coordinates
        QImage image;
    };

    // The entry of a layer, holding its last bitmap (null image the first time).
    Entry& entryFor(CALayer& layer);
    // Forgets the layers that no longer exist.
    void dropReleased();
    std::size_t size() const { return entries_.size(); }

private:
    std::map<const CALayer*, Entry> entries_;
};

} // namespace zkv::qt
