// Reads an item's data from where iloc puts it: the file or the meta box's idat.
#pragma once

#include "platform/heif/FileSource.h"
#include "platform/heif/ParsedFile.h"

#include <cstdint>
#include <vector>

namespace zkv::heif {

// The extents are joined in order. Every extent is checked against its source, and the whole
// against the file size, before anything is allocated.
std::vector<std::uint8_t> readItemData(const ParsedFile& parsed, const FileSource& file,
                                       std::uint32_t itemId);

} // namespace zkv::heif
