// Growing the codecs' buffers without exceptions: libjpeg and libpng are C, so a failed allocation
// must become the library's own error (which jumps back to the call) rather than a std::bad_alloc
// thrown through their frames or past their clean-up.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace zkv::imageio {

// Whether items now holds size elements; on failure it is left as it was.
template <class T> [[nodiscard]] bool resizeWithoutThrowing(std::vector<T>& items, std::size_t size) {
    try {
        items.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Whether items has room for capacity elements, so that growing up to there does not allocate.
template <class T> [[nodiscard]] bool reserveWithoutThrowing(std::vector<T>& items, std::size_t capacity) {
    try {
        items.reserve(capacity);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

} // namespace zkv::imageio
