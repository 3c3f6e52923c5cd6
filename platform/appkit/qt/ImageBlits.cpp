/*
 * Raster helpers for 32-bit premultiplied images. drawImageFitted turns smoothing off for a draw
 * that lands pixel for pixel and restores the painter's hint afterwards; the others read and write
 * scanlines directly, four bytes a pixel, without going through a painter.
 */
#include "platform/appkit/qt/ImageBlits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zkv::qt {

namespace {

// Rotation or shear never lands pixel for pixel. Under a scale of 2, target (10, 10, 50, 50) maps
// to (20, 20, 100, 100), which matches a 100 by 100 source on whole pixels.
bool landsPixelForPixel(const QPainter& painter, const QRectF& target, const QRectF& source) {
    QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) {
        return false;
    }
    QRectF onDevice = toDevice.mapRect(target);
    return onWholePixels(onDevice) && onWholePixels(source) &&
           std::abs(onDevice.width() - source.width()) < 1e-6 &&
           std::abs(onDevice.height() - source.height()) < 1e-6;
}

} // namespace

bool onWholePixels(const QRectF& rect) {
    auto whole = [](double value) {
        // The tolerance absorbs the rounding error that scaling leaves in edges meant to be whole.
        return std::abs(value - std::round(value)) < 1e-6;
    };
    return whole(rect.left()) && whole(rect.top()) && whole(rect.right()) && whole(rect.bottom());
}

void drawImageFitted(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source) {
    bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    // Smoothing is only ever turned off here, never turned on when the painter had it off.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          smooth && !landsPixelForPixel(painter, target, source));
    painter.drawImage(target, image, source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void clearPixels(QImage& image, QRect area) {
    // Whatever lies outside the image is dropped, and an empty result clears nothing.
    area &= image.rect();
    if (area.isEmpty()) {
        return;
    }
    // All-zero bytes are a fully transparent premultiplied pixel.
    std::size_t rowBytes = static_cast<std::size_t>(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memset(image.scanLine(y) + static_cast<std::size_t>(area.left()) * 4, 0, rowBytes);
    }
}

void copyPixels(const QImage& from, QRect part, QImage& to, QPoint at) {
    // No clipping: out-of-range rows or columns would read or write outside the images.
    std::size_t rowBytes = static_cast<std::size_t>(part.width()) * 4;
    for (int y = 0; y < part.height(); ++y) {
        std::memcpy(to.scanLine(at.y() + y) + static_cast<std::size_t>(at.x()) * 4,
                    from.constScanLine(part.top() + y) + static_cast<std::size_t>(part.left()) * 4, rowBytes);
    }
}

bool isTransparent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The scan stops at the first visible pixel; an empty image counts as transparent.
        if (std::any_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) {
            return false;
        }
    }
    return true;
}

} // namespace zkv::qt
