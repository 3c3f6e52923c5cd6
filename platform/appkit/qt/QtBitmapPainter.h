// Draws into a bitmap context's pixels (a focused NSImage's canvas) with QPainter, in the
// context's own coordinates (points, y up, through its CTM).
#pragma once

#include "platform/appkit/qt/QtPainter.h"
#include "platform/cg/CGContext.h"

#include <QImage>
#include <QPainter>
#include <memory>

namespace zkv::qt {

namespace detail {

// The image over the bitmap's memory and the QPainter on it, made before the QtPainter that uses them.
struct BitmapSurface {
    explicit BitmapSurface(CGContextRef bitmap);

    QImage image;
    QPainter painter;
};

} // namespace detail

class QtBitmapPainter final : private detail::BitmapSurface, public QtPainter {
public:
    // None for a context that is not a bitmap context.
    static std::unique_ptr<Painter> make(CGContextRef bitmap);

    explicit QtBitmapPainter(CGContextRef bitmap);
};

} // namespace zkv::qt
