// How many parts the encoders cut a picture into, to encode them at once on the dispatch pool's threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

namespace zkv::imageio {

// At most one part a core, each at least fewestRows rows; at least one.
inline std::size_t partCountFor(std::size_t rows, std::size_t fewestRows) {
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(cores, rows / fewestRows));
}

} // namespace zkv::imageio
