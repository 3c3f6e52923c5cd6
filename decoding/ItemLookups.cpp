/*
 * Finds the items a grid photo needs: its grid items, the thumbnail linked to the grid by a "thmb"
 * reference, and the EXIF block linked by "cdsc". Each lookup asks the reader. The grid and EXIF
 * lookups throw std::logic_error when nothing is found; the thumbnail lookup returns 0.
 */
#include "decoding/ItemLookups.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace zkv {

ImageFileReaderInterface::IdVector gridItemIds(const ImageFileReaderInterface& reader,
                                               std::uint32_t contextId) {
    ImageFileReaderInterface::IdVector ids;
    reader.itemsOfType(contextId, "grid", ids);
    if (ids.empty()) {
        throw std::logic_error(
            "Grid configuration not found! vexil currently only supports .heic images created "
            "on iOS 11 devices.\nIf you are certain this image was created on iOS 11, please "
            "open an issue here:\n\nhttps://github.com/heic-converter/heic-converter/issues");
    }
    return ids;
}

std::uint32_t thumbnailItemId(const ImageFileReaderInterface& reader, std::uint32_t contextId,
                              std::uint32_t gridItemId) {
    ImageFileReaderInterface::IdVector ids;
    reader.referencesTo(contextId, gridItemId, "thmb", ids);
    // When there are several references, the first one is taken.
    return ids.empty() ? 0 : ids.front();
}

ImageFileReaderInterface::DataVector exifPayload(const ImageFileReaderInterface& reader,
                                                 std::uint32_t contextId, std::uint32_t gridItemId) {
    ImageFileReaderInterface::IdVector refs;
    reader.referencesTo(contextId, gridItemId, "cdsc", refs);
    if (refs.empty()) {
        throw std::logic_error("Exif Data ID (cdsc) not found!");
    }
    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(contextId, refs.front(), data);
    if (data.empty()) {
        throw std::logic_error("Exif data is empty");
    }
    // The item starts with an offset field and maybe other bytes; the block starts at "Exif", and
    // a marker in the last four bytes would leave no block behind it.
    constexpr std::string_view marker = "Exif";
    // A match must end before the last byte, so at least one byte follows "Exif". For an item
    // under 5 bytes the range is empty, found equals searchEnd, and the call throws. Example: a
    // 10-byte item with "Exif" only at bytes 6 to 9 is refused.
    const auto searchEnd = data.size() < marker.size() + 1 ? data.begin() : data.end() - 1;
    const auto found = std::search(data.begin(), searchEnd, marker.begin(), marker.end());
    if (found == searchEnd) {
        throw std::logic_error("Exif data not found");
    }
    // Drops the offset field and anything else before the marker, so the result starts at "Exif",
    // as readExifIfd0 expects.
    data.erase(data.begin(), found);
    return data;
}

} // namespace zkv
