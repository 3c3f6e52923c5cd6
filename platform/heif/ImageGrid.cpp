/*
 * Reads the fixed fields of an ImageGrid payload into a GridLayout through a bounds-checked
 * reader. The tile ids are filled by the caller.
 */
#include "platform/heif/ImageGrid.h"

#include "platform/heif/ByteReader.h"

namespace zkv::heif {

GridLayout parseImageGrid(std::span<const std::uint8_t> payload) {
    ByteReader reader(payload, "grid");
    const std::uint8_t version = reader.u8();
    if (version != 0) {
        reader.fail("version " + std::to_string(version) + " not supported");
    }
    const std::uint8_t flags = reader.u8();
    // Flag bit 0 widens the output size fields from 16 to 32 bits, so flags 0x01 reads two 4-byte
    // values.
    const unsigned fieldBytes = (flags & 0x01u) != 0 ? 4 : 2;
    GridLayout layout;
    layout.rows_minus_one = reader.u8();
    layout.columns_minus_one = reader.u8();
    layout.output_width = static_cast<std::uint32_t>(reader.unsignedOfSize(fieldBytes));
    layout.output_height = static_cast<std::uint32_t>(reader.unsignedOfSize(fieldBytes));
    return layout;
}

} // namespace zkv::heif
