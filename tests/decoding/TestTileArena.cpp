// The tiles' memory: allocations apart from each other, also one larger than a whole arena block.
#include "decoding/TileArena.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;

struct Allocation {
    std::uint8_t* data;
    std::size_t size;
    std::uint8_t fill;
};

TEST(TileArena, AllocationsLargerThanABlockStandApartFromTheOthers) {
    zkv::TileArena arena;
    // A phone tile, a tile past one 8 MiB block, and small ones before and after it.
    const std::size_t sizes[] = {3 * 512 * 512, 9 * mebibyte + 3, 100, 8 * mebibyte, 3 * 512 * 512};
    std::vector<Allocation> allocations;
    std::uint8_t fill = 1;
    for (const std::size_t size : sizes) {
        std::uint8_t* data = arena.allocate(size);
        ASSERT_NE(data, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 64, 0u);
        std::fill(data, data + size, fill);
        allocations.push_back({data, size, fill++});
    }
    for (const Allocation& a : allocations) {
        SCOPED_TRACE(a.size);
        EXPECT_TRUE(std::all_of(a.data, a.data + a.size, [&](std::uint8_t b) { return b == a.fill; }))
            << "an allocation was overwritten by another";
        for (const Allocation& b : allocations) {
            if (&a != &b) {
                EXPECT_TRUE(a.data + a.size <= b.data || b.data + b.size <= a.data) << "overlap";
            }
        }
    }
}

TEST(TileArena, NothingOrTooMuchGivesNull) {
    zkv::TileArena arena;
    EXPECT_EQ(arena.allocate(0), nullptr);
    EXPECT_EQ(arena.allocate(SIZE_MAX), nullptr);
    EXPECT_NE(arena.allocate(1), nullptr);
}

} // namespace
