/*
 * Turns the text stored under a key into a colour: one of four names, or three or four numbers.
 */
#include "platform/appkit/nib/ViewArchive.h"

#include <sstream>
#include <vector>

namespace zkv {

std::shared_ptr<NSColor> decodeColor(const NSCoder& coder, std::string_view key) {
    std::string text = coder.decodeStringForKey(key);
    if (text == "white") {
        return NSColor::whiteColor();
    }
    if (text == "black") {
        return NSColor::blackColor();
    }
    if (text == "gray") {
        return NSColor::grayColor();
    }
    if (text == "clear") {
        return NSColor::clearColor();
    }
    // Numbers are read until one fails, and eof is set only if the text ran out first, so "1 0 0
    // x" fails. Three numbers take alpha 1.
    std::istringstream numbers(text);
    std::vector<double> parts;
    for (double part = 0; numbers >> part;) {
        parts.push_back(part);
    }
    if (!numbers.eof() || (parts.size() != 3 && parts.size() != 4)) {
        return nullptr;
    }
    return NSColor::colorWithRedGreenBlueAlpha(parts[0], parts[1], parts[2],
                                               parts.size() == 4 ? parts[3] : 1);
}

} // namespace zkv
