// What the reader knows about one meta box of a HEIF file.
#pragma once

#include <cstdint>

struct MetaBoxProperties {
    // Handle that names this meta box in every item query.
    std::uint32_t contextId = 0;
};
