// Recognises a file's format from its first bytes by the signature table.
//
//   if (auto data = NSData::initWithFirstBytesOfFile(path, fileHeaderLength())) {
//       FileFormat format = detectFormat(*data); // also prints e.g. "HEICFamily"
//   }
#pragma once

#include "Core/Classes/FileFormat.h"
#include "Core/Classes/FileHeaderUnit.h"
#include "platform/foundation/NSData.h"

#include <cstddef>
#include <vector>

// The signature rows in the order they are tried: the first row that matches wins. Built once,
// on first use, and never changed; safe to share between threads.
const std::vector<FileHeaderUnit>& fileHeaderTable();

// How many first bytes of a file the table looks at: the farthest end of a row's header. The format
// of a file's first that many bytes is the format of the whole file.
std::size_t fileHeaderLength();

// The format of the first row whose header stands at its offset in `data` (a row that does not
// fit in the data does not match), or Unknown. A match writes the format's name as one line on
// standard output. May be called from any thread.
FileFormat detectFormat(const NSData& data);
