// The drawing surface of views and layers over a QPainter. Shadows are drawn by blurring the
// shape's coverage in an image of its own beneath the shape (kept by ShadowCache).
#pragma once

#include "platform/appkit/Painter.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <optional>
#include <vector>

namespace zkv::qt {

class QtPainter : public Painter {
public:
    // `pixelRatio`: device pixels per unit of the painter's coordinates.
    QtPainter(QPainter& painter, double pixelRatio) : painter_(painter), pixelRatio_(pixelRatio) {}

    void save() override;
    void restore() override;
    void setShadow(const std::optional<ShadowStyle>& shadow) override { shadow_ = shadow; }

    void fillPath(const PathElements& path, const RGBA& color, bool evenOdd) override;
    void strokePath(const PathElements& path, const RGBA& color, const StrokeStyle& style) override;
    void fillPathWithLinearGradient(const PathElements& path, const RGBA& start, const RGBA& end,
                                    double angleDegrees) override;
    void drawImage(CGImageRef image, CGRect destination, CGRect source, NSCompositingOperation operation,
                   double fraction) override;
    void drawText(std::string_view utf8, const FontDescriptor& font, const RGBA& color, double kern,
                  CGPoint baseline) override;

    // Whether anything was filled, stroked or drawn through it.
    bool drewAnything() const { return drewAnything_; }

    static QPainterPath qtPath(const PathElements& path);
    static QColor qtColor(const RGBA& color);

private:
    // Runs `draw` for the coverage of `shape` (in the current coordinates) with the shadow under it.
    void castShadow(const QPainterPath& shape);
    // Whether y grows upwards in the current coordinates, so pictures and text need turning upright.
    bool yUp() const;

    QPainter& painter_;
    double pixelRatio_;
    std::optional<ShadowStyle> shadow_;
    bool drewAnything_ = false;
    std::vector<std::optional<ShadowStyle>> savedShadows_;
};

} // namespace zkv::qt
