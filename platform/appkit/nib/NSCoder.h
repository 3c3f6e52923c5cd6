// An archive to build one object from: the named properties an interface file gives it.
//
//     auto coder = NSCoder::coder();
//     coder->encodeRectForKey(NSMakeRect(0, 0, 450, 600), "frame");
//     auto view = NSView::initWithCoder(coder);
#pragma once

#include "platform/appkit/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

class NSCoder final : public NSObject {
public:
    using Value = std::variant<bool, double, std::string, NSRect, std::shared_ptr<NSObject>>;

    static std::shared_ptr<NSCoder> coder();

    void encodeValueForKey(Value value, std::string_view key);
    void encodeBoolForKey(bool value, std::string_view key) { encodeValueForKey(value, key); }
    void encodeDoubleForKey(double value, std::string_view key) { encodeValueForKey(value, key); }
    void encodeStringForKey(std::string value, std::string_view key) {
        encodeValueForKey(std::move(value), key);
    }
    void encodeRectForKey(NSRect value, std::string_view key) { encodeValueForKey(value, key); }
    void encodeObjectForKey(std::shared_ptr<NSObject> value, std::string_view key) {
        encodeValueForKey(std::move(value), key);
    }

    bool containsValueForKey(std::string_view key) const;
    // A missing key, or a value of another kind, gives the fallback.
    bool decodeBoolForKey(std::string_view key, bool fallback = false) const;
    double decodeDoubleForKey(std::string_view key, double fallback = 0) const;
    // A number that is not whole or does not fit also gives the fallback: archives come from files.
    int decodeIntForKey(std::string_view key, int fallback = 0) const;
    std::int64_t decodeIntegerForKey(std::string_view key, std::int64_t fallback = 0) const;
    std::string decodeStringForKey(std::string_view key) const;
    NSRect decodeRectForKey(std::string_view key, NSRect fallback = NSZeroRect) const;
    std::shared_ptr<NSObject> decodeObjectForKey(std::string_view key) const;

private:
    friend class NSObject;
    NSCoder() = default;

    template <class T> T decoded(std::string_view key, T fallback) const;
    template <class Integer> Integer decodedWhole(std::string_view key, Integer fallback) const;

    std::map<std::string, Value, std::less<>> values_;
};
