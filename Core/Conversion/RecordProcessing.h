// Processing of one photo: its file recognised by signature, and a HEIC photo's thumbnail written to
// the temporary folder. Runs on any thread; it writes only the record it is given.
//
//     bool counts = zkv::processRecord(*record);
#pragma once

#include "Core/Classes/ZKVData.h"

namespace zkv {

// Reads and recognises the record's file and sets what it finds; whether the record counts. A HEIC
// photo gets a thumbnail file named by a new UUID and the record's format, and counts only when that
// file was written; JPEG and PNG contents are marked to be converted from the file; anything else,
// and a file that cannot be read, is broken.
bool processRecord(ZKVData& record);

// A photo whose work failed half-way ends as an unreadable file does: broken, and counted.
void markUnreadable(ZKVData& record);

} // namespace zkv
