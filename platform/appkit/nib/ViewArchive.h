// What every view reads from its archive, for view classes that make themselves from one:
// "hidden", "alphaValue" and "wantsLayer" (the frame goes to the constructor), and colours
// written as a name ("white", "black", "gray", "clear") or as "red green blue [alpha]".
#pragma once

#include "platform/appkit/nib/NSCoder.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSView.h"

#include <memory>
#include <string_view>

namespace zkv {

void decodeViewArchive(NSView& view, const NSCoder& coder);
// None when the key is missing or does not name a colour.
std::shared_ptr<NSColor> decodeColor(const NSCoder& coder, std::string_view key);

} // namespace zkv
