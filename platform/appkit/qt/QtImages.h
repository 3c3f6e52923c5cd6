// Core Graphics images as Qt images, converted once and kept while they are drawn: the most
// recently drawn first, within a budget of bytes (a grid of thumbnails stays converted, a few
// full-size pictures do not stay alive for nothing). Each entry holds a reference to its image,
// so its address cannot be taken by another while the entry lives.
#pragma once

#include "platform/cg/CGImage.h"

#include <QImage>
#include <QPainterPath>
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zkv::qt {

class QtImages final {
public:
    // The window layer's cache. Main thread only.
    static QtImages& shared();

    // `byteBudget` bounds what the entries hold, the image's pixels and the converted ones;
    // the most recently drawn stays even when it alone is larger.
    explicit QtImages(std::size_t byteBudget) : byteBudget_(byteBudget) {}

    // Premultiplied ARGB32, the raster engine's own format; a null image for null.
    QImage imageOf(CGImageRef image);
    // Where the picture shows, in its pixel coordinates: the 16-pixel tiles that hold a pixel
    // that is not transparent, grown by the two pixels a smoothed sample reaches. Empty when
    // those tiles cover most of the picture, or for null. Worked out when first asked.
    const QPainterPath& visibleTilesOf(CGImageRef image);
    // The same tiles one by one, grown alike; empty where the path is.
    const std::vector<QRect>& visibleTileRectsOf(CGImageRef image);

    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return entries_.size(); }

private:
    using HeldImage = std::unique_ptr<CGImage, decltype(&CGImageRelease)>;
    struct VisibleTiles {
        std::vector<QRect> rects;
        QPainterPath path;
    };
    struct Entry {
        HeldImage image;
        QImage converted;
        std::size_t bytes = 0;
        std::optional<VisibleTiles> visibleTiles;
    };

    // The image's entry, converted when missing, at the front.
    Entry& entryFor(CGImageRef image);
    // Worked out on first use; none for null.
    const VisibleTiles& tilesOf(CGImageRef image);
    void evictOverBudget();

    const std::size_t byteBudget_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_; // most recently drawn first
    std::unordered_map<CGImageRef, std::list<Entry>::iterator> byImage_;
};

} // namespace zkv::qt
