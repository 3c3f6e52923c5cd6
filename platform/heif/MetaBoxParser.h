// Reads a HEIF root meta box: handler, primary item, item infos, locations, references,
// properties with their associations, data references, and item data kept in the box itself.
//
// Each box is read by the function that knows its place, so nesting stops four levels below meta
// (iprp, ipco, a property); boxes it does not know are skipped whole, never descended into.
#pragma once

#include "platform/heif/ByteReader.h"
#include "platform/heif/ParsedFile.h"

namespace zkv::heif {

// `meta` is the meta box's payload, starting with its full box header.
ParsedFile parseMetaBox(ByteReader& meta);

} // namespace zkv::heif
