// Core Graphics images as Qt images, converted once and kept while they are drawn: the most
// recently drawn first, within a budget of bytes (a grid of thumbnails stays converted, a few
// full-size pictures do not stay alive for nothing). Each entry holds a reference to its image,
// so its address cannot be taken by another while the entry lives.
#pragma once

#include "platform/appkit/qt/PictureRing.h"
#include "platform/cg/CGImage.h"

#include <QImage>
#include <QRect>
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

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
    // Where the picture shows, in its pixel coordinates, grown by the two pixels a smoothed sample
    // reaches: `box` holds the 16-pixel tiles with a pixel that is not transparent, and `ring`
    // about the picture's centre holds every such pixel.
    struct VisibleArea {
        QRect box;
        PictureRing ring;
    };
    // None when those tiles cover most of the picture, or for null. Worked out when first asked.
    const std::optional<VisibleArea>& visibleAreaOf(CGImageRef image);

    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return entries_.size(); }

private:
    using HeldImage = std::unique_ptr<CGImage, decltype(&CGImageRelease)>;
    struct Entry {
        HeldImage image;
        QImage converted;
        std::size_t bytes = 0;
        // Worked out on first use.
        bool visibleAreaFound = false;
        std::optional<VisibleArea> visibleArea;
    };

    // The image's entry, converted when missing, at the front.
    Entry& entryFor(CGImageRef image);
    void evictOverBudget();

    const std::size_t byteBudget_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_; // most recently drawn first
    std::unordered_map<CGImageRef, std::list<Entry>::iterator> byImage_;
};

} // namespace zkv::qt
