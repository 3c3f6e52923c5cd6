/*
 * Holds one object's archive as a map from key to a tagged value and reads it back with fallbacks.
 * Encoding a key twice keeps the last value. Each decode checks both that the key is present and
 * the kind stored under it, so a rect read as a double gives the fallback. Whole-number reads go
 * through the double store and reject fractions and values outside the target type.
 */
#include "platform/appkit/nib/NSCoder.h"

#include <cmath>
#include <limits>

std::shared_ptr<NSCoder> NSCoder::coder() {
    return construct<NSCoder>();
}

void NSCoder::encodeValueForKey(Value value, std::string_view key) {
    values_.insert_or_assign(std::string(key), std::move(value));
}

bool NSCoder::containsValueForKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

template <class T> T NSCoder::decoded(std::string_view key, T fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return fallback;
    }
    // get_if gives null when the variant holds another kind.
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : fallback;
}

bool NSCoder::decodeBoolForKey(std::string_view key, bool fallback) const {
    return decoded(key, fallback);
}

double NSCoder::decodeDoubleForKey(std::string_view key, double fallback) const {
    return decoded(key, fallback);
}

template <class Integer> Integer NSCoder::decodedWhole(std::string_view key, Integer fallback) const {
    double value = decodeDoubleForKey(key, static_cast<double>(fallback));
    // The bounds as doubles: the upper one is the first value past the range, exactly.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    // For int, lowest is -2147483648 and pastHighest is 2147483648, and both are exact in a
    // double; 2147483647.0 passes and 2147483648.0 does not.
    constexpr double pastHighest = -lowest;
    // NaN fails both comparisons and so gives the fallback, and so does 3.5, since trunc gives 3.
    if (!(value >= lowest && value < pastHighest) || std::trunc(value) != value) {
        return fallback;
    }
    return static_cast<Integer>(value);
}

int NSCoder::decodeIntForKey(std::string_view key, int fallback) const {
    return decodedWhole(key, fallback);
}

std::int64_t NSCoder::decodeIntegerForKey(std::string_view key, std::int64_t fallback) const {
    return decodedWhole(key, fallback);
}

std::string NSCoder::decodeStringForKey(std::string_view key) const {
    return decoded(key, std::string());
}

NSRect NSCoder::decodeRectForKey(std::string_view key, NSRect fallback) const {
    return decoded(key, fallback);
}

std::shared_ptr<NSObject> NSCoder::decodeObjectForKey(std::string_view key) const {
    return decoded(key, std::shared_ptr<NSObject>());
}
