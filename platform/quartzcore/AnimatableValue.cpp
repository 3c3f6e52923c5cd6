/*
 * Mixes animatable values of the same kind component by component through the overloaded mix
 * helpers, and reads a value back as one kind only when the variant holds exactly that kind, never
 * converting between kinds.
 */
#include "platform/quartzcore/AnimatableValue.h"

namespace zkv {

namespace {

// A straight linear blend, for example 10 to 30 at t = 0.25 gives 10 + 20 × 0.25 = 15; t outside
// 0…1 extrapolates past the ends.
double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

CGPoint mix(CGPoint a, CGPoint b, double t) {
    return CGPoint{mix(a.x, b.x, t), mix(a.y, b.y, t)};
}

CGSize mix(CGSize a, CGSize b, double t) {
    return CGSize{mix(a.width, b.width, t), mix(a.height, b.height, t)};
}

CGRect mix(CGRect a, CGRect b, double t) {
    return CGRect{mix(a.origin, b.origin, t), mix(a.size, b.size, t)};
}

RGBA mix(RGBA a, RGBA b, double t) {
    return RGBA{mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t),
                mix(a.alpha, b.alpha, t)};
}

// A double asked for as a point gives the fallback, not a point built from the number.
template <class T> T valueOr(const AnimatableValue& value, T fallback) {
    const T* held = std::get_if<T>(&value);
    return held != nullptr ? *held : fallback;
}

} // namespace

RGBA RGBA::fromCGColor(CGColorRef color) {
    if (color == nullptr) {
        return RGBA{};
    }
    const CGFloat* c = CGColorGetComponents(color);
    return RGBA{c[0], c[1], c[2], c[3]};
}

AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t) {
    if (from.index() != to.index()) {
        // Kinds cannot be mixed, so the from value holds for every t below 1 and the to value from
        // 1 on.
        return t < 1 ? from : to;
    }
    return std::visit(
        [&](const auto& a) -> AnimatableValue {
            using T = std::decay_t<decltype(a)>;
            // Both ends hold the same alternative here, so std::get cannot throw.
            return mix(a, std::get<T>(to), t);
        },
        from);
}

double asNumber(const AnimatableValue& value, double fallback) {
    return valueOr(value, fallback);
}

CGPoint asPoint(const AnimatableValue& value, CGPoint fallback) {
    return valueOr(value, fallback);
}

CGRect asRect(const AnimatableValue& value, CGRect fallback) {
    return valueOr(value, fallback);
}

RGBA asColor(const AnimatableValue& value, RGBA fallback) {
    return valueOr(value, fallback);
}

} // namespace zkv
