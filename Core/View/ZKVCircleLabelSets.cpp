/*
 * Converts between the conversion screen's states and their names.
 */
#include "Core/View/ZKVCircleLabelSets.h"

#include <array>

namespace zkv {

namespace {

// The array is indexed by the enum's byte value, so the names must stay in the enum's order.
constexpr std::array<std::string_view, 6> kNames{"drop",   "processing", "converting",
                                                 "finish", "broken",     "someBroken"};

} // namespace

std::string_view rawValue(ZKVCircleLabelSets state) {
    // at() throws std::out_of_range for a byte past 5 instead of reading outside the array.
    return kNames.at(static_cast<std::size_t>(state));
}

OptionalCircleLabelSet circleLabelSetFromRawValue(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text) {
            return static_cast<ZKVCircleLabelSets>(i);
        }
    }
    return {};
}

} // namespace zkv
