// A layer that draws a path: filled, then stroked, the stroke limited to the share of the path's
// length between strokeStart and strokeEnd.
#pragma once

#include "platform/cg/CGPath.h"
#include "platform/quartzcore/CALayer.h"

#include <string_view>

inline constexpr std::string_view kCALineCapButt = "butt";
inline constexpr std::string_view kCALineCapRound = "round";
inline constexpr std::string_view kCALineCapSquare = "square";
inline constexpr std::string_view kCALineJoinMiter = "miter";
inline constexpr std::string_view kCALineJoinRound = "round";
inline constexpr std::string_view kCALineJoinBevel = "bevel";

class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer();
    ~CAShapeLayer() override;

    // Retained; in the layer's own coordinates, never clipped to the bounds.
    CGPathRef path() const { return path_; }
    void setPath(CGPathRef path);
    // Retained. Fill opaque black and no stroke by default.
    CGColorRef fillColor() const { return fillColor_; }
    void setFillColor(CGColorRef color);
    CGColorRef strokeColor() const { return strokeColor_; }
    void setStrokeColor(CGColorRef color);
    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat width);
    CGFloat strokeStart() const { return strokeStart_; }
    void setStrokeStart(CGFloat start);
    CGFloat strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(CGFloat end);
    std::string_view lineCap() const { return lineCap_; }
    std::string_view lineJoin() const { return lineJoin_; }

    // Adds "fillColor", "strokeColor", "lineWidth", "strokeStart" and "strokeEnd".
    zkv::AnimatableValue modelValue(std::string_view keyPath) const override;
    bool animatesKeyPath(std::string_view keyPath) const override;

protected:
    friend class NSObject;
    CAShapeLayer();

private:
    void setColor(CGColorRef& field, CGColorRef color, std::string_view keyPath);
    void setNumber(CGFloat& field, CGFloat value, std::string_view keyPath);

    CGPathRef path_ = nullptr;
    CGColorRef fillColor_ = nullptr;
    CGColorRef strokeColor_ = nullptr;
    CGFloat lineWidth_ = 1;
    CGFloat strokeStart_ = 0;
    CGFloat strokeEnd_ = 1;
    std::string_view lineCap_ = kCALineCapButt;
    std::string_view lineJoin_ = kCALineJoinMiter;
};
