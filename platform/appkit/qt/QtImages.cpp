/*
 * Converts Core Graphics images to premultiplied ARGB32 QImages and keeps them in a
 * least-recently-used list bounded by a byte budget. entryFor is the one way in: a hit is spliced
 * to the front, and a miss is converted, retained, pushed to the front and indexed in byImage_,
 * after which entries are evicted from the back. visibleAreaOf works out, on demand and from the
 * converted pixels, the tiles and ring that hold the non-transparent pixels, and stores the result
 * in the entry.
 */
#include "platform/appkit/qt/QtImages.h"

#include "platform/cg/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace zkv::qt {

namespace {

// A window of thumbnails and one full-size photo, converted.
constexpr std::size_t kByteBudget = 96u << 20;

QImage convert(CGImageRef image) {
    int width = static_cast<int>(CGImageGetWidth(image));
    int height = static_cast<int>(CGImageGetHeight(image));
    std::vector<std::uint8_t> rgba = zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Premultiplied);
    // The QImage wraps the vector's memory without copying; converting to another format makes an
    // image with its own pixels, which outlives `rgba`.
    QImage wrapped(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
    // The raster engine's own format: drawing it needs no conversion frame after frame.
    return wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// QRect's right and bottom are inclusive; the scan stops at the first pixel with non-zero alpha.
bool tileHasVisiblePixel(const QImage& picture, QRect tile) {
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = tile.left(); x <= tile.right(); ++x) {
            if (qAlpha(row[x]) != 0) {
                return true;
            }
        }
    }
    return false;
}

std::optional<QtImages::VisibleArea> findVisibleArea(const QImage& picture) {
    constexpr int kTile = 16;
    constexpr double kSampleReach = 2;
    QRect box;
    std::vector<QRect> tiles;
    int all = 0;
    for (int y = 0; y < picture.height(); y += kTile) {
        for (int x = 0; x < picture.width(); x += kTile) {
            // Tiles at the right and bottom edges are cut to the picture: in a 40-pixel-wide
            // picture the third tile of a row starts at x 32 and is 8 wide.
            QRect tile = QRect(x, y, kTile, kTile) & picture.rect();
            ++all;
            if (tileHasVisiblePixel(picture, tile)) {
                box |= tile;
                tiles.push_back(tile);
            }
        }
    }
    // Clipping to nearly the whole picture would cost more than it spares.
    if (tiles.empty() || tiles.size() * 4 > static_cast<std::size_t>(all) * 3) {
        return std::nullopt;
    }
    // The ring from the pixels themselves: the tiles' corners would reach further in and out.
    QPointF centre = QRectF(picture.rect()).center();
    double nearest = std::numeric_limits<double>::max();
    double furthest = 0;
    for (const QRect& tile : tiles) {
        for (int y = tile.top(); y <= tile.bottom(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = tile.left(); x <= tile.right(); ++x) {
                if (qAlpha(row[x]) != 0) {
                    // Distances are measured from pixel centres, hence the half-pixel offset.
                    double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                    nearest = std::min(nearest, distance);
                    furthest = std::max(furthest, distance);
                }
            }
        }
    }
    // A pixel's square reaches half a diagonal beyond its centre, and a smoothed sample further.
    double reach = std::numbers::sqrt2 / 2 + kSampleReach;
    int grow = static_cast<int>(kSampleReach);
    return QtImages::VisibleArea{box.adjusted(-grow, -grow, grow, grow),
                                 PictureRing{centre, std::max(0.0, nearest - reach), furthest + reach}};
}

} // namespace

QtImages& QtImages::shared() {
    // Built on the first call, with the 96 MiB budget.
    static QtImages images(kByteBudget);
    return images;
}

QImage QtImages::imageOf(CGImageRef image) {
    if (image == nullptr) {
        return QImage();
    }
    return entryFor(image).converted;
}

const std::optional<QtImages::VisibleArea>& QtImages::visibleAreaOf(CGImageRef image) {
    // A static empty optional gives null a reference to return.
    static const std::optional<VisibleArea> none;
    if (image == nullptr) {
        return none;
    }
    Entry& entry = entryFor(image);
    // A separate flag, because nullopt is also a result worth keeping.
    if (!entry.visibleAreaFound) {
        entry.visibleArea = findVisibleArea(entry.converted);
        entry.visibleAreaFound = true;
    }
    return entry.visibleArea;
}

QtImages::Entry& QtImages::entryFor(CGImageRef image) {
    // Splicing moves the node without invalidating iterators, so the map's entries stay valid.
    if (auto found = byImage_.find(image); found != byImage_.end()) {
        // A hit is drawn again soon: it moves to the front.
        entries_.splice(entries_.begin(), entries_, found->second);
        return entries_.front();
    }
    QImage converted = convert(image);
    // Both the converted pixels and the source's rows count: a 1000×800 image with 4000 bytes per
    // row counts 3.2 MB + 3.2 MB = 6.4 MB.
    std::size_t bytes = static_cast<std::size_t>(converted.sizeInBytes()) +
                        CGImageGetBytesPerRow(image) * CGImageGetHeight(image);
    entries_.push_front(
        Entry{HeldImage(CGImageRetain(image), &CGImageRelease), converted, bytes, false, std::nullopt});
    byImage_[image] = entries_.begin();
    bytes_ += bytes;
    // The newest entry stays, whatever its size.
    evictOverBudget();
    return entries_.front();
}

void QtImages::evictOverBudget() {
    // The newest entry sits at the front and eviction takes from the back, so stopping at one
    // entry always keeps it.
    while (bytes_ > byteBudget_ && entries_.size() > 1) {
        Entry& last = entries_.back();
        bytes_ -= last.bytes;
        // The key is the retained image's own address, so it is erased before the node is popped.
        byImage_.erase(last.image.get());
        entries_.pop_back();
    }
}

} // namespace zkv::qt
