/*
 * Rewrites length-prefixed NAL units as a start-code stream appended to the caller's buffer.
 */
#include "platform/heif/AnnexB.h"

#include "platform/heif/ByteReader.h"

#include <array>

namespace zkv::heif {

namespace {
constexpr std::array<std::uint8_t, 4> startCode{0, 0, 0, 1};
} // namespace

void appendWithStartCode(std::span<const std::uint8_t> nalUnit, std::vector<std::uint8_t>& out) {
    // An empty unit would give a decoder a start code with nothing behind it.
    if (nalUnit.empty()) {
        return;
    }
    out.insert(out.end(), startCode.begin(), startCode.end());
    out.insert(out.end(), nalUnit.begin(), nalUnit.end());
}

void appendLengthPrefixedUnits(std::span<const std::uint8_t> data, unsigned lengthSize,
                               std::vector<std::uint8_t>& out) {
    ByteReader reader(data, "item data");
    while (!reader.atEnd()) {
        // With lengthSize 4, the bytes 00 00 00 02 AA BB add 00 00 00 01 AA BB to out; a zero
        // length adds nothing.
        const std::uint64_t length = reader.unsignedOfSize(lengthSize);
        // Checked before bytes is asked for the unit, so a length beyond what remains is reported
        // through the reader.
        if (length > reader.remaining()) {
            reader.fail("NAL unit length past end of data");
        }
        appendWithStartCode(reader.bytes(static_cast<std::size_t>(length)), out);
    }
}

} // namespace zkv::heif
