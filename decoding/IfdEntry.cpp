/*
 * Changes an entry's format and its value container together, so after a successful call value
 * holds an empty container of the type that format names.
 */
#include "decoding/IfdEntry.h"

namespace zkv {

bool IfdEntry::setFormat(std::uint16_t newFormat) {
    switch (newFormat) {
    case byteFormat:
        value = Bytes{};
        break;
    case asciiFormat:
        value = std::string{};
        break;
    case shortFormat:
        value = Shorts{};
        break;
    case longFormat:
        value = Longs{};
        break;
    case rationalFormat:
        value = Rationals{};
        break;
    case undefinedFormat:
    case signedLongFormat:
    case signedRationalFormat:
    case noFormat:
        value = std::monostate{};
        break;
    // An unknown type returns before either field changes.
    default:
        return false;
    }
    format = newFormat;
    return true;
}

} // namespace zkv
