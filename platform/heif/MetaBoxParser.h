// Reads a HEIF root meta box: handler, primary item, item infos, locations, references,
// properties with their associations, and item data kept in the box itself.
#pragma once

#include "platform/heif/ByteReader.h"
#include "platform/heif/ParsedFile.h"

namespace zkv::heif {

// `meta` is the meta box's payload, starting with its full box header.
ParsedFile parseMetaBox(ByteReader& meta);

} // namespace zkv::heif
