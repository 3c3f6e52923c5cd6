// Image drawing that keeps the raster engine on its direct paths: exact copies are not
// smoothed, and clearing is done in memory.
#pragma once

#include <QImage>
#include <QPainter>

namespace zkv::qt {

// Draws the `source` part of `image` into `target`, in the painter's current coordinates.
// It smooths only where the image's pixels do not fall one on one onto device pixels:
// smoothing an exact copy changes no pixel, yet sends it down the engine's general,
// span-by-span path instead of its direct blit.
void drawImageFitted(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source);

// Whether every edge of `rect` lies on a whole pixel.
bool onWholePixels(const QRectF& rect);

// Makes the pixels of `area` transparent. `image` is premultiplied ARGB32 and must not be
// painted on while this runs.
void clearPixels(QImage& image, QRect area);

// Copies the pixels of `part` of `from` into `to` with its top left at `at`, as they are. Both
// are premultiplied ARGB32, `part` lies within `from` and fits there.
void copyPixels(const QImage& from, QRect part, QImage& to, QPoint at);

// Whether no pixel of `image` (premultiplied ARGB32) shows: drawing it changes nothing.
bool isTransparent(const QImage& image);

} // namespace zkv::qt
