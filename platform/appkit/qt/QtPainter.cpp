/*
 * Carries out the Painter drawing calls on a QPainter, in the drawing's own coordinates: paths,
 * strokes, gradients, images and text go to painter_, with a y flip wherever the world transform
 * mirrors. A shadow in shadow_ is cast under each fill, stroke and gradient fill as a blurred
 * coverage image, got through ShadowCache and drawn in surface units. save and restore keep
 * shadow_ in step with the QPainter's own stack. Each drawing call sets drewAnything_ first, even
 * when it then draws nothing.
 */
#include "platform/appkit/qt/QtPainter.h"

#include "platform/appkit/PathGeometry.h"
#include "platform/appkit/qt/ImageBlits.h"
#include "platform/appkit/qt/QtFontBackend.h"
#include "platform/appkit/qt/QtImages.h"
#include "platform/appkit/qt/ShadowCache.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zkv::qt {

namespace {

// One pass of a running-sum box blur along rows (or columns) of premultiplied pixels.
void boxBlurPass(QImage& image, int radius, bool horizontal) {
    int length = horizontal ? image.width() : image.height();
    int lines = horizontal ? image.height() : image.width();
    // One detach, then plain pointer steps: scanLine() on every pixel would cost more than the blur.
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    // The stride is counted in pixels; stepping by it moves one row down.
    std::ptrdiff_t stride = image.bytesPerLine() / static_cast<std::ptrdiff_t>(sizeof(QRgb));
    std::ptrdiff_t along = horizontal ? 1 : stride;
    std::ptrdiff_t across = horizontal ? stride : 1;
    // Each line is copied first, because writing results in place would overwrite pixels the
    // sliding window still has to subtract.
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    // Samples outside the line add nothing, but the divisor stays the full window, so edges fade:
    // with radius 1, pixel 0 becomes (p0 + p1) / 3.
    int window = 2 * radius + 1;
    auto channels = [&](int i, int sign, std::array<int, 4>& sums) {
        if (i < 0 || i >= length) {
            return;
        }
        QRgb pixel = line[static_cast<std::size_t>(i)];
        for (int c = 0; c < 4; ++c) {
            // Each byte of the pixel is one channel; with premultiplied pixels, plain averages
            // need no alpha weighting.
            sums[static_cast<std::size_t>(c)] += sign * static_cast<int>((pixel >> (8 * c)) & 0xFF);
        }
    };
    for (int l = 0; l < lines; ++l) {
        QRgb* first = pixels + l * across;
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = first[i * along];
        }
        std::array<int, 4> sums{};
        // Primes the sum for pixel 0 with indices -radius to radius.
        for (int i = -radius; i <= radius; ++i) {
            channels(i, 1, sums);
        }
        for (int i = 0; i < length; ++i) {
            QRgb out = 0;
            for (int c = 0; c < 4; ++c) {
                out |= static_cast<QRgb>(sums[static_cast<std::size_t>(c)] / window) << (8 * c);
            }
            first[i * along] = out;
            // Slides the window by one: the sample entering at i + radius + 1 is added, the one
            // leaving at i - radius is subtracted.
            channels(i + radius + 1, 1, sums);
            channels(i - radius, -1, sums);
        }
    }
}

Qt::PenCapStyle capOf(LineCap cap) {
    return cap == LineCap::round ? Qt::RoundCap : cap == LineCap::square ? Qt::SquareCap : Qt::FlatCap;
}

Qt::PenJoinStyle joinOf(LineJoin join) {
    return join == LineJoin::round ? Qt::RoundJoin : join == LineJoin::bevel ? Qt::BevelJoin : Qt::MiterJoin;
}

QPen penOf(const RGBA& color, const StrokeStyle& style) {
    QPen pen(QtPainter::qtColor(color), style.width, Qt::SolidLine, capOf(style.cap), joinOf(style.join));
    pen.setMiterLimit(5); // Core Graphics' limit of 10 counts whole line widths, Qt's half widths
    return pen;
}

// The rectangle a path outlines when it is one, sides along the axes.
std::optional<QRectF> rectangleOf(const PathElements& path) {
    // Accepts a moveTo and three lineTos, optionally followed by a close; the fourth side closes
    // implicitly.
    if (path.size() < 4 || path.size() > 5 || path[0].kind != PathElementKind::moveTo) {
        return std::nullopt;
    }
    std::array<CGPoint, 4> corners{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0 && path[i].kind != PathElementKind::lineTo) {
            return std::nullopt;
        }
        corners[i] = path[i].points[0];
    }
    if (path.size() == 5 && path[4].kind != PathElementKind::close) {
        return std::nullopt;
    }
    // Each side runs along one axis: either the first side is horizontal or it is vertical.
    bool horizontalFirst = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                           corners[2].y == corners[3].y && corners[3].x == corners[0].x;
    bool verticalFirst = corners[0].x == corners[1].x && corners[1].y == corners[2].y &&
                         corners[2].x == corners[3].x && corners[3].y == corners[0].y;
    if (!horizontalFirst && !verticalFirst) {
        return std::nullopt;
    }
    // Normalised, so corners given in any order give a positive width and height.
    return QRectF(QPointF(corners[0].x, corners[0].y), QPointF(corners[2].x, corners[2].y)).normalized();
}

} // namespace

QPainterPath QtPainter::qtPath(const PathElements& path) {
    QPainterPath result;
    for (const PathElement& element : path) {
        const auto& p = element.points;
        switch (element.kind) {
        case PathElementKind::moveTo:
            result.moveTo(p[0].x, p[0].y);
            break;
        case PathElementKind::lineTo:
            result.lineTo(p[0].x, p[0].y);
            break;
        case PathElementKind::curveTo:
            result.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case PathElementKind::close:
            result.closeSubpath();
            break;
        }
    }
    return result;
}

QColor QtPainter::qtColor(const RGBA& color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

void QtPainter::save() {
    painter_.save();
    savedShadows_.push_back(shadow_);
}

void QtPainter::restore() {
    // A restore without a matching save is ignored, keeping savedShadows_ and the QPainter's stack
    // in step.
    if (savedShadows_.empty()) {
        return;
    }
    painter_.restore();
    shadow_ = savedShadows_.back();
    savedShadows_.pop_back();
}

void QtPainter::fillPath(const PathElements& path, const RGBA& color, bool evenOdd) {
    drewAnything_ = true;
    QPainterPath shape = qtPath(path);
    shape.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    // The shadow is drawn before the shape so that it lies beneath it.
    castShadow(shape);
    // Backgrounds are rectangles, often window-sized: the raster engine fills those directly
    // instead of scanning an outline.
    if (std::optional<QRectF> rect = rectangleOf(path); rect && !painter_.transform().isRotating()) {
        painter_.fillRect(*rect, qtColor(color));
        return;
    }
    painter_.fillPath(shape, qtColor(color));
}

void QtPainter::strokePath(const PathElements& path, const RGBA& color, const StrokeStyle& style) {
    drewAnything_ = true;
    // A zero or negative width, or an empty path, draws nothing but still counts as drawing.
    if (style.width <= 0 || path.empty()) {
        return;
    }
    QPainterPath shape = qtPath(path);
    QPen pen = penOf(color, style);
    if (shadow_) {
        // The shadow follows the stroke's outline, not the area the path encloses.
        QPainterPathStroker stroker(pen);
        castShadow(stroker.createStroke(shape));
    }
    painter_.strokePath(shape, pen);
}

void QtPainter::fillPathWithLinearGradient(const PathElements& path, const RGBA& start, const RGBA& end,
                                           double angleDegrees) {
    drewAnything_ = true;
    QPainterPath shape = qtPath(path);
    QRectF box = shape.boundingRect();
    double angle = angleDegrees * std::numbers::pi / 180;
    QPointF direction(std::cos(angle), std::sin(angle));
    // Half the box's extent along the direction: the gradient just covers the box.
    double reach = (std::abs(direction.x()) * box.width() + std::abs(direction.y()) * box.height()) / 2;
    QLinearGradient gradient(box.center() - direction * reach, box.center() + direction * reach);
    gradient.setColorAt(0, qtColor(start));
    gradient.setColorAt(1, qtColor(end));
    castShadow(shape);
    painter_.fillPath(shape, gradient);
}

void QtPainter::drawImage(CGImageRef image, CGRect destination, CGRect source,
                          NSCompositingOperation operation, double fraction) {
    drewAnything_ = true;
    QImage picture = QtImages::shared().imageOf(image);
    // A fraction above 1 is clamped to 1 below; it multiplies the opacity already set.
    if (picture.isNull() || fraction <= 0) {
        return;
    }
    // An empty source rectangle means the whole picture.
    QRectF from = CGRectIsEmpty(source)
                      ? QRectF(picture.rect())
                      : QRectF(source.origin.x, source.origin.y, source.size.width, source.size.height);
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.setOpacity(painter_.opacity() * std::min(fraction, 1.0));
    painter_.setCompositionMode(
        operation == NSCompositingOperationSourceAtop ? QPainter::CompositionMode_SourceAtop
        : operation == NSCompositingOperationCopy     ? QPainter::CompositionMode_Source
                                                      : QPainter::CompositionMode_SourceOver);
    QRectF to(destination.origin.x, destination.origin.y, destination.size.width, destination.size.height);
    if (yUp()) {
        // The image's top row goes to the rectangle's top edge, its greatest y.
        painter_.translate(0, to.top() + to.bottom());
        painter_.scale(1, -1);
    }
    // Types beyond TxScale are rotations, shears and projections.
    if (painter_.deviceTransform().type() > QTransform::TxScale) {
        // Turned or sheared, every pixel it covers is a smoothed sample: a sparse picture (a
        // ring, an arrow) is drawn only within the ring that holds what shows, which changes no pixel.
        if (const auto& visible = QtImages::shared().visibleAreaOf(image)) {
            QTransform placed = painter_.worldTransform();
            // Qt composes left to right: picture pixels to the source's origin, scaled to the
            // destination, moved to its place, then the world transform.
            QTransform pictureToSurface =
                QTransform::fromTranslate(-from.left(), -from.top()) *
                QTransform::fromScale(to.width() / from.width(), to.height() / from.height()) *
                QTransform::fromTranslate(to.left(), to.top()) * placed;
            // A region in the surface's own units: the raster engine intersects it with the
            // frame's clip directly, where a turned path would be filled afresh each frame.
            painter_.resetTransform();
            painter_.setClipRegion(visible->ring.mapped(pictureToSurface).region(1), Qt::IntersectClip);
            painter_.setWorldTransform(placed);
        }
    }
    drawImageFitted(painter_, to, picture, from);
    painter_.restore();
}

void QtPainter::drawText(std::string_view utf8, const FontDescriptor& font, const RGBA& color, double kern,
                         CGPoint baseline) {
    drewAnything_ = true;
    painter_.save();
    // The font is sized for the painter's device DPI, as measuring sizes it for the measuring
    // image.
    painter_.setFont(QtFontBackend::fontFor(font, painter_.device()->logicalDpiY(), kern));
    painter_.setPen(qtColor(color));
    painter_.translate(baseline.x, baseline.y);
    // Under a y-up transform the glyphs are flipped back upright about the baseline.
    if (yUp()) {
        painter_.scale(1, -1);
    }
    painter_.drawText(QPointF(0, 0), QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
    painter_.restore();
}

void QtPainter::castShadow(const QPainterPath& shape) {
    // No shadow, or a fully transparent one, casts nothing.
    if (!shadow_ || shadow_->color.alpha <= 0) {
        return;
    }
    const ShadowStyle& shadow = *shadow_;
    QPainterPath onSurface = painter_.worldTransform().map(shape);
    // The margin leaves room for the blur to spread, plus 2.
    double margin = shadow.blurRadius + 2;
    QRectF area = onSurface.boundingRect().adjusted(-margin, -margin, margin, margin);
    // Device pixels plus one: a 100.4×50.2 area at ratio 2 rounds to 201×100 and becomes 202×101.
    QSize pixels((area.size() * pixelRatio_).toSize() + QSize(1, 1));
    // Shadows over 16 million pixels are skipped.
    if (pixels.width() <= 0 || pixels.height() <= 0 || pixels.width() * pixels.height() > 16'000'000) {
        return;
    }
    QColor color = qtColor(shadow.color);
    // The cache is given the shape, colour, radius and pixel ratio, with a function that builds
    // the blurred image when it is needed.
    QImage coverage =
        ShadowCache::shared().blurred(onSurface, color.rgba(), shadow.blurRadius, pixelRatio_, [&] {
            QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(pixelRatio_);
            picture.fill(Qt::transparent);
            {
                QPainter p(&picture);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(-area.topLeft());
                p.fillPath(onSurface, color);
            }
            // Three box blurs in each direction approximate a Gaussian; each radius is half the
            // blur radius in device pixels, so blur 6 at ratio 2 gives 6.
            int radius = static_cast<int>(std::lround(shadow.blurRadius * pixelRatio_ / 2));
            for (int pass = 0; pass < 3 && radius > 0; ++pass) {
                boxBlurPass(picture, radius, true);
                boxBlurPass(picture, radius, false);
            }
            return picture;
        });
    painter_.save();
    // The area is already in surface units, so the world transform is dropped.
    painter_.resetTransform();
    // The offset is in unflipped units whatever the drawing's own coordinates: up is up.
    painter_.drawImage(area.topLeft() + QPointF(shadow.offset.width, -shadow.offset.height), coverage);
    painter_.restore();
}

bool QtPainter::yUp() const {
    // A negative determinant means the transform mirrors one axis, as a y-up flip does.
    return painter_.worldTransform().determinant() < 0;
}

} // namespace zkv::qt
