/*
 * Holds either an integer or a double and converts on request, clamping doubles that no int64 can
 * hold.
 */
#include "platform/foundation/NSNumber.h"

#include <cmath>
#include <limits>

std::shared_ptr<NSNumber> NSNumber::numberWithInteger(std::int64_t value) {
    return construct<NSNumber>(value);
}

std::shared_ptr<NSNumber> NSNumber::numberWithDouble(double value) {
    return construct<NSNumber>(value);
}

std::int64_t NSNumber::integerValue() const {
    if (const auto* integer = std::get_if<std::int64_t>(&value_)) {
        return *integer;
    }
    // Out of range or not a number: the nearest integer that exists, so the cast stays defined.
    double real = std::get<double>(value_);
    if (std::isnan(real)) {
        return 0;
    }
    // 2^63 is exactly a double and one past the int64 maximum, so 1e19 gives the maximum; -2^63
    // itself converts exactly.
    if (real >= 0x1p63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (real < -0x1p63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // Truncates toward zero: -2.7 gives -2.
    return static_cast<std::int64_t>(real);
}

double NSNumber::doubleValue() const {
    if (const auto* real = std::get_if<double>(&value_)) {
        return *real;
    }
    return static_cast<double>(std::get<std::int64_t>(value_));
}
