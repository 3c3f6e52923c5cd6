/*
 * Hands out pieces of pooled blocks by bumping an offset in the newest block; a request that does
 * not fit starts a new block of at least 8 MiB, leaving the old block's tail unused.
 */
#include "decoding/TileArena.h"

#include <algorithm>

namespace zkv {

namespace {

// Ten phone tiles (512 x 512 RGB) a block.
constexpr std::size_t blockSize = std::size_t{8} << 20;
constexpr std::size_t alignment = 64;

} // namespace

std::uint8_t* TileArena::allocate(std::size_t size) {
    if (size == 0 || size > SIZE_MAX - alignment) {
        return nullptr;
    }
    // Rounds up to a multiple of 64: 100 becomes 128.
    const std::size_t rounded = (size + alignment - 1) & ~(alignment - 1);
    std::lock_guard lock(mutex_);
    if (blocks_.empty() || blocks_.back().size() - used_ < rounded) {
        zkv::cg::PixelBlock block = zkv::cg::PixelBlock::allocate(std::max(blockSize, rounded));
        if (block.data() == nullptr) {
            return nullptr;
        }
        blocks_.push_back(std::move(block));
        used_ = 0;
    }
    std::uint8_t* pixels = blocks_.back().data() + used_;
    used_ += rounded;
    return pixels;
}

} // namespace zkv
