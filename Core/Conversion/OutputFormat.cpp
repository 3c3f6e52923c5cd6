/*
 * Maps a record's format text to the encoder's file type and to the output extension, and a pop-up
 * title to its format.
 */
#include "Core/Conversion/OutputFormat.h"

#include "Core/Classes/LowerCased.h"

#include <algorithm>

namespace zkv {

const std::vector<std::string>& knownOutputFormats() {
    static const std::vector<std::string> formats{"jpeg", "png"};
    return formats;
}

bool isKnownOutputFormat(const std::string& format) {
    const std::vector<std::string>& known = knownOutputFormats();
    return std::find(known.begin(), known.end(), format) != known.end();
}

NSBitmapImageFileType fileTypeForFormat(const std::optional<std::string>& format) {
    // An empty optional never equals "png", so a record without a format is encoded as JPEG,
    // matching its "jpeg" extension.
    return format == "png" ? NSBitmapImageFileTypePNG : NSBitmapImageFileTypeJPEG;
}

std::string extensionForFormat(const std::optional<std::string>& format) {
    return format.value_or(defaultOutputFormat);
}

std::string formatOfTitle(const std::string& title) {
    return lowerCased(title);
}

} // namespace zkv
