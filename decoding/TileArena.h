// The pixels of one full decode's tiles, carved from a few large pooled blocks (huge pages where the
// kernel allows them) instead of one fresh allocation a tile; all freed together with the arena.
//
//     auto arena = std::make_shared<zkv::TileArena>();
//     std::uint8_t* pixels = arena->allocate(3 * 512 * 512); // lives as long as the arena
#pragma once

#include "platform/cg/PixelBlock.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zkv {

class TileArena final {
public:
    // size bytes, not cleared, 64-byte aligned; null without the memory. Any thread.
    std::uint8_t* allocate(std::size_t size);

private:
    std::mutex mutex_;
    std::vector<zkv::cg::PixelBlock> blocks_;
    std::size_t used_ = 0; // of the last block
};

} // namespace zkv
