// Colours in view archives, written as a name ("white", "black", "gray", "clear") or as
// "red green blue [alpha]".
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/nib/NSCoder.h"

#include <memory>
#include <string_view>

namespace zkv {

// None when the key is missing or does not name a colour.
std::shared_ptr<NSColor> decodeColor(const NSCoder& coder, std::string_view key);

} // namespace zkv
