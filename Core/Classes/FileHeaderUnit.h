// One row of the signature table: the format a file has when `header` stands at `offset`.
#pragma once

#include "Core/Classes/FileFormat.h"

#include <cstdint>
#include <vector>

struct FileHeaderUnit {
    FileFormat type = FileFormat::Unknown;
    std::vector<std::uint8_t> header;
    std::int64_t offset = 0;
};
