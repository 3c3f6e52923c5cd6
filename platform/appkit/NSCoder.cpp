/*
 * Keeps encoded values in a map from key to a variant, and every typed decode reads back through
 * one template. Encoding a key again overwrites its earlier value.
 */
#include "platform/appkit/NSCoder.h"

std::shared_ptr<NSCoder> NSCoder::coder() {
    return std::shared_ptr<NSCoder>(new NSCoder());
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
    // A value stored as another type counts as absent: a double under "x" read with
    // decodeBoolForKey("x", true) gives true.
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : fallback;
}

bool NSCoder::decodeBoolForKey(std::string_view key, bool fallback) const {
    return decoded(key, fallback);
}

double NSCoder::decodeDoubleForKey(std::string_view key, double fallback) const {
    return decoded(key, fallback);
}

// No fallback parameter: a missing or mistyped string decodes as empty.
std::string NSCoder::decodeStringForKey(std::string_view key) const {
    return decoded(key, std::string());
}

NSRect NSCoder::decodeRectForKey(std::string_view key, NSRect fallback) const {
    return decoded(key, fallback);
}

std::shared_ptr<NSObject> NSCoder::decodeObjectForKey(std::string_view key) const {
    // A missing or mistyped object decodes as null.
    return decoded(key, std::shared_ptr<NSObject>());
}
