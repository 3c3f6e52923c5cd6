// The items of a HEIC photo that the decoder object needs, found through the HEIF reader kit.
#pragma once

#include "platform/heif/ImageFileReaderInterface.h"

#include <cstdint>

namespace zkv {

// The "grid" items, ascending. Throws std::logic_error "Grid configuration not found! ..." when
// there is none; the reader's own exceptions pass through.
ImageFileReaderInterface::IdVector gridItemIds(const ImageFileReaderInterface& reader,
                                               std::uint32_t contextId);

// The first item whose "thmb" reference points at the grid; 0 when there is none.
std::uint32_t thumbnailItemId(const ImageFileReaderInterface& reader, std::uint32_t contextId,
                              std::uint32_t gridItemId);

// The Exif item's bytes from its "Exif" marker on. Throws std::logic_error "Exif Data ID (cdsc) not
// found!", "Exif data is empty" or "Exif data not found"; the reader's own exceptions pass through.
ImageFileReaderInterface::DataVector exifPayload(const ImageFileReaderInterface& reader,
                                                 std::uint32_t contextId, std::uint32_t gridItemId);

} // namespace zkv
