// A number boxed as an object, to travel where an object is expected (a notification's object).
#pragma once

#include "platform/foundation/NSObject.h"

#include <cstdint>
#include <memory>
#include <variant>

class NSNumber final : public NSObject {
public:
    static std::shared_ptr<NSNumber> numberWithInteger(std::int64_t value);
    static std::shared_ptr<NSNumber> numberWithDouble(double value);

    // The value in the asked-for form; a real number is cut toward zero for the integer.
    std::int64_t integerValue() const;
    double doubleValue() const;

private:
    friend class NSObject;
    explicit NSNumber(std::variant<std::int64_t, double> value) : value_(value) {}

    std::variant<std::int64_t, double> value_;
};
