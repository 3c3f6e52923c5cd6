// Walks the top-level boxes of a HEIF file and parses its root meta box.
#pragma once

#include "platform/heif/FileSource.h"
#include "platform/heif/ParsedFile.h"

namespace zkv::heif {

// Needs "ftyp" as the first box and exactly one root "meta"; only the meta box is read into memory.
ParsedFile parseFile(const FileSource& file);

} // namespace zkv::heif
