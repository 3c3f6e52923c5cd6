// A run of positions in a sequence: its first position and its length.
#pragma once

#include <cstddef>

struct NSRange {
    std::size_t location = 0;
    std::size_t length = 0;
};

inline NSRange NSMakeRange(std::size_t location, std::size_t length) {
    return NSRange{location, length};
}
