#include "platform/appkit/qt/QtImages.h"

#include "platform/cg/ImagePixels.h"

#include <utility>

namespace zkv::qt {

namespace {

// A window of thumbnails and one full-size photo, converted.
constexpr std::size_t kByteBudget = 96u << 20;

QImage convert(CGImageRef image) {
    int width = static_cast<int>(CGImageGetWidth(image));
    int height = static_cast<int>(CGImageGetHeight(image));
    std::vector<std::uint8_t> rgba = zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Premultiplied);
    QImage wrapped(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
    // The raster engine's own format: drawing it needs no conversion frame after frame.
    return wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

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

std::vector<QRect> visibleTiles(const QImage& picture) {
    constexpr int kTile = 16;
    constexpr int kSampleReach = 2;
    std::vector<QRect> tiles;
    int all = 0;
    for (int y = 0; y < picture.height(); y += kTile) {
        for (int x = 0; x < picture.width(); x += kTile) {
            QRect tile = QRect(x, y, kTile, kTile) & picture.rect();
            ++all;
            if (tileHasVisiblePixel(picture, tile)) {
                tiles.push_back(tile.adjusted(-kSampleReach, -kSampleReach, kSampleReach, kSampleReach));
            }
        }
    }
    // Clipping to nearly the whole picture would cost more than it spares.
    if (tiles.size() * 4 > static_cast<std::size_t>(all) * 3) {
        return {};
    }
    return tiles;
}

QPainterPath pathOf(const std::vector<QRect>& tiles) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QRect& tile : tiles) {
        path.addRect(QRectF(tile));
    }
    return path.simplified();
}

} // namespace

QtImages& QtImages::shared() {
    static QtImages images(kByteBudget);
    return images;
}

QImage QtImages::imageOf(CGImageRef image) {
    if (image == nullptr) {
        return QImage();
    }
    return entryFor(image).converted;
}

const QPainterPath& QtImages::visibleTilesOf(CGImageRef image) {
    return tilesOf(image).path;
}

const std::vector<QRect>& QtImages::visibleTileRectsOf(CGImageRef image) {
    return tilesOf(image).rects;
}

const QtImages::VisibleTiles& QtImages::tilesOf(CGImageRef image) {
    static const VisibleTiles none;
    if (image == nullptr) {
        return none;
    }
    Entry& entry = entryFor(image);
    if (!entry.visibleTiles) {
        std::vector<QRect> rects = visibleTiles(entry.converted);
        QPainterPath path = pathOf(rects);
        entry.visibleTiles = VisibleTiles{std::move(rects), std::move(path)};
    }
    return *entry.visibleTiles;
}

QtImages::Entry& QtImages::entryFor(CGImageRef image) {
    if (auto found = byImage_.find(image); found != byImage_.end()) {
        // A hit is drawn again soon: it moves to the front.
        entries_.splice(entries_.begin(), entries_, found->second);
        return entries_.front();
    }
    QImage converted = convert(image);
    std::size_t bytes = static_cast<std::size_t>(converted.sizeInBytes()) +
                        CGImageGetBytesPerRow(image) * CGImageGetHeight(image);
    entries_.push_front(
        Entry{HeldImage(CGImageRetain(image), &CGImageRelease), converted, bytes, std::nullopt});
    byImage_[image] = entries_.begin();
    bytes_ += bytes;
    // The newest entry stays, whatever its size.
    evictOverBudget();
    return entries_.front();
}

void QtImages::evictOverBudget() {
    while (bytes_ > byteBudget_ && entries_.size() > 1) {
        Entry& last = entries_.back();
        bytes_ -= last.bytes;
        byImage_.erase(last.image.get());
        entries_.pop_back();
    }
}

} // namespace zkv::qt
