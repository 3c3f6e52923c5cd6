// The six states of the conversion screen, one byte each; an optional state is one byte too,
// with "none" as a seventh value.
#pragma once

#include <cstdint>
#include <string_view>

enum class ZKVCircleLabelSets : std::uint8_t {
    drop,
    processing,
    converting,
    finish,
    broken,
    someBroken,
};

namespace zkv {

// The state's own name: "drop", "processing", ...
std::string_view rawValue(ZKVCircleLabelSets state);

// A state or none, in one byte.
class OptionalCircleLabelSet final {
public:
    constexpr OptionalCircleLabelSet() = default;
    constexpr OptionalCircleLabelSet(ZKVCircleLabelSets state) : raw_(static_cast<std::uint8_t>(state)) {}

    constexpr bool hasValue() const { return raw_ != kNone; }
    // Only when hasValue().
    constexpr ZKVCircleLabelSets value() const { return static_cast<ZKVCircleLabelSets>(raw_); }
    constexpr ZKVCircleLabelSets valueOr(ZKVCircleLabelSets fallback) const {
        return hasValue() ? value() : fallback;
    }

    friend constexpr bool operator==(OptionalCircleLabelSet, OptionalCircleLabelSet) = default;

private:
    static constexpr std::uint8_t kNone = 6;
    std::uint8_t raw_ = kNone;
};

static_assert(sizeof(ZKVCircleLabelSets) == 1 && sizeof(OptionalCircleLabelSet) == 1);

// The state whose name is exactly `text` (letter case counts); none for any other text.
OptionalCircleLabelSet circleLabelSetFromRawValue(std::string_view text);

} // namespace zkv
