// The pace of an animation: a cubic Bézier from (0, 0) to (1, 1) over two control points.
#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>
#include <string_view>

inline constexpr std::string_view kCAMediaTimingFunctionLinear = "linear";
inline constexpr std::string_view kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr std::string_view kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr std::string_view kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr std::string_view kCAMediaTimingFunctionDefault = "default";

class CAMediaTimingFunction final : public NSObject {
public:
    // An unknown name gives the linear pace.
    static std::shared_ptr<CAMediaTimingFunction> functionWithName(std::string_view name);
    static std::shared_ptr<CAMediaTimingFunction> functionWithControlPoints(float c1x, float c1y, float c2x,
                                                                            float c2y);

    // The share of the value change at the share x (0…1) of the time.
    double valueAt(double x) const;

private:
    friend class NSObject;
    CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
        : c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y) {}

    double c1x_;
    double c1y_;
    double c2x_;
    double c2y_;
};
