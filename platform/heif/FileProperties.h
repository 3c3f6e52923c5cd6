// What the reader knows about a whole HEIF file once it is initialised.
#pragma once

#include "platform/heif/MetaBoxProperties.h"

#include <cstdint>

struct FileProperties {
    MetaBoxProperties rootLevelMetaBoxProperties;
    // The primary item's id from the pitm box (0 when the file has none).
    std::uint32_t primaryItemId = 0;
};
