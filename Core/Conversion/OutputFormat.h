// The output format of a record is its text ("jpeg" or "png"); this is where that text meets the
// file type the image writer encodes and the extension the output file gets.
//
//     NSBitmapImageFileType type = zkv::fileTypeForFormat(record.format());
#pragma once

#include "platform/imageio/NSBitmapImageRep.h"

#include <optional>
#include <string>
#include <vector>

namespace zkv {

// The format of a record without one: its output is JPEG.
inline const std::string defaultOutputFormat = "jpeg";

// The format intake gives every record, until the thumbnails screen's choice replaces it. It is also
// the extension of a HEIC photo's temporary thumbnail file, whose bytes are JPEG all the same.
inline const std::string intakeFormat = "png";

// The formats the application writes, in the order the thumbnails screen offers them.
const std::vector<std::string>& knownOutputFormats();
bool isKnownOutputFormat(const std::string& format);

// PNG for exactly "png", JPEG for every other format and for none.
NSBitmapImageFileType fileTypeForFormat(const std::optional<std::string>& format);

// The output file's extension: the format itself, or the default for a record without one.
std::string extensionForFormat(const std::optional<std::string>& format);

// The format a title of the thumbnails screen's format pop-up names ("JPEG" → "jpeg").
std::string formatOfTitle(const std::string& title);

} // namespace zkv
