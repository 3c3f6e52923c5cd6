// The drawing surface that views draw on through NSGraphicsContext and that the compositor
// draws layers with. The window layer implements it with QPainter; drawing code stays Qt-free.
// Coordinates are points, y up, unless the painter's transform says otherwise; save() and
// restore() keep and bring back that transform, the clip and the shadow.
#pragma once

#include "platform/appkit/NSGraphics.h"
#include "platform/cg/CGImage.h"
#include "platform/quartzcore/AnimatableValue.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkv {

enum class PathElementKind { moveTo, lineTo, curveTo, close };

// Curves keep their points in the order control 1, control 2, end.
struct PathElement {
    PathElementKind kind = PathElementKind::moveTo;
    std::array<CGPoint, 3> points{};
};

using PathElements = std::vector<PathElement>;

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    double width = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
};

struct ShadowStyle {
    RGBA color;
    CGSize offset = CGSizeZero;
    double blurRadius = 0;
};

// A face as fontconfig resolved it.
struct FontDescriptor {
    std::string family;
    int weight = 400;
    bool italic = false;
    double pointSize = 12;
    std::string file;
};

class Painter {
public:
    virtual ~Painter() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    // Cast under every fill, stroke and image drawn after it; none stops it.
    virtual void setShadow(const std::optional<ShadowStyle>& shadow) = 0;

    virtual void fillPath(const PathElements& path, const RGBA& color, bool evenOdd) = 0;
    virtual void strokePath(const PathElements& path, const RGBA& color, const StrokeStyle& style) = 0;
    // From `start` to `end` along the direction `angleDegrees` (0 is left to right, 90 bottom to
    // top), spanning the path's bounding box.
    virtual void fillPathWithLinearGradient(const PathElements& path, const RGBA& start, const RGBA& end,
                                            double angleDegrees) = 0;
    // `source` is in the image's pixels from its top left; an empty one means the whole image.
    // The image stands upright in the destination whatever the transform's y direction.
    virtual void drawImage(CGImageRef image, CGRect destination, CGRect source,
                           NSCompositingOperation operation, double fraction) = 0;
    // One run of text on one line, starting at the baseline point, upright.
    virtual void drawText(std::string_view utf8, const FontDescriptor& font, const RGBA& color, double kern,
                          CGPoint baseline) = 0;
};

} // namespace zkv
