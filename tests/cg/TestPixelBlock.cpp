// Big buffers from the pool: huge-page alignment, reuse of a released block for the next one of its
// size (so a run of photos touches fresh pages only once), and plain heap memory for small ones.
#include "platform/cg/PixelBlock.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>

namespace {

using zkv::cg::PixelBlock;

constexpr std::size_t mebibyte = std::size_t{1} << 20;

bool hugePageAligned(const std::uint8_t* data) {
    return reinterpret_cast<std::uintptr_t>(data) % (2 * mebibyte) == 0;
}

TEST(PixelBlock, LargeBlocksAreAlignedAndReusedOnceReleased) {
    const std::size_t size = 9 * mebibyte + 5;
    std::uint8_t* first = nullptr;
    {
        const PixelBlock block = PixelBlock::allocate(size);
        ASSERT_NE(block.data(), nullptr);
        EXPECT_EQ(block.size(), size);
        EXPECT_TRUE(hugePageAligned(block.data()));
        block.data()[size - 1] = 7; // all of it is there
        first = block.data();
    }
    const std::size_t kept = PixelBlock::pooledBytes();
    EXPECT_GE(kept, 10 * mebibyte);
    {
        const PixelBlock again = PixelBlock::allocate(size - 100);
        EXPECT_EQ(again.data(), first);
        EXPECT_EQ(PixelBlock::pooledBytes(), kept - 10 * mebibyte);
    }
    // A block far larger than asked for stays in the pool for a request of its own size.
    PixelBlock moved = PixelBlock::allocate(2 * mebibyte);
    EXPECT_NE(moved.data(), first);
    EXPECT_EQ(PixelBlock::pooledBytes(), kept);
    const PixelBlock taken = std::move(moved);
    EXPECT_EQ(moved.data(), nullptr);
    EXPECT_NE(taken.data(), nullptr);
}

// A kept block is too small for a larger request: the request gets a block of its own, all of it
// writable, and the kept one stays for a request it fits.
TEST(PixelBlock, AReleasedBlockIsNotReusedForALargerOne) {
    std::uint8_t* first = nullptr;
    {
        const PixelBlock block = PixelBlock::allocate(4 * mebibyte);
        ASSERT_NE(block.data(), nullptr);
        first = block.data();
    }
    const std::size_t kept = PixelBlock::pooledBytes();
    ASSERT_GE(kept, 4 * mebibyte);
    for (const std::size_t larger : {4 * mebibyte + 1, 6 * mebibyte}) {
        SCOPED_TRACE(larger);
        const PixelBlock block = PixelBlock::allocate(larger);
        ASSERT_NE(block.data(), nullptr);
        EXPECT_NE(block.data(), first);
        EXPECT_EQ(PixelBlock::pooledBytes(), kept);
        std::fill(block.data(), block.data() + larger, std::uint8_t{0x5a});
        EXPECT_EQ(block.data()[larger - 1], 0x5a);
    }
}

TEST(PixelBlock, SmallAndEmptyBlocks) {
    const PixelBlock none = PixelBlock::allocate(0);
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_EQ(none.size(), 0u);
    const std::size_t kept = PixelBlock::pooledBytes();
    {
        const PixelBlock small = PixelBlock::allocate(100);
        ASSERT_NE(small.data(), nullptr);
        EXPECT_EQ(small.size(), 100u);
    }
    EXPECT_EQ(PixelBlock::pooledBytes(), kept); // heap memory, not pooled
    EXPECT_EQ(PixelBlock::allocate(SIZE_MAX).data(), nullptr);
}

} // namespace
