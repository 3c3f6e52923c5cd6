/*
 * Paints with Qt into a Core Graphics bitmap context's own memory: the image wraps the context's
 * pixels without copying, and the painter takes the context's transform flipped to rows that run
 * down. make refuses a context without pixel memory.
 */
#include "platform/appkit/qt/QtBitmapPainter.h"

#include "platform/cg/CGBitmapContext.h"

#include <cmath>

namespace zkv::qt {

namespace detail {

BitmapSurface::BitmapSurface(CGContextRef bitmap)
    : image(static_cast<uchar*>(CGBitmapContextGetData(bitmap)),
            static_cast<int>(CGBitmapContextGetWidth(bitmap)),
            static_cast<int>(CGBitmapContextGetHeight(bitmap)),
            static_cast<qsizetype>(CGBitmapContextGetBytesPerRow(bitmap)),
            QImage::Format_RGBA8888_Premultiplied) {
    painter.begin(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The CTM maps points to pixels with y up; the image's rows run down from its top.
    const CGAffineTransform m = CGContextGetCTM(bitmap);
    // Flipping y to height minus y negates b, d and ty: on a 100-row image, a point at y 0 lands
    // on row 100.
    painter.setTransform(QTransform(m.a, -m.b, m.c, -m.d, m.tx, image.height() - m.ty));
}

} // namespace detail

std::unique_ptr<Painter> QtBitmapPainter::make(CGContextRef bitmap) {
    if (CGBitmapContextGetData(bitmap) == nullptr) {
        return nullptr;
    }
    return std::make_unique<QtBitmapPainter>(bitmap);
}

// The scale is the length of the transform's first column: a = 2, b = 0 gives 2.
QtBitmapPainter::QtBitmapPainter(CGContextRef bitmap)
    : BitmapSurface(bitmap),
      QtPainter(BitmapSurface::painter, std::hypot(CGContextGetCTM(bitmap).a, CGContextGetCTM(bitmap).b)) {
}

} // namespace zkv::qt
