// Memory for pixels and other big buffers. Large blocks come from a small process-wide pool of
// 2 MiB-aligned mappings that ask the kernel for huge pages, and go back to it when released, so a run
// of photos touches fresh pages only for its first one; small blocks are plain heap memory.
//
//     zkv::cg::PixelBlock block = zkv::cg::PixelBlock::allocate(w * h * 4); // not cleared
//     if (block.data() == nullptr) ... // out of memory
#pragma once

#include <cstddef>
#include <cstdint>

namespace zkv::cg {

class PixelBlock final {
public:
    // From this size on a block comes from the pool.
    static constexpr std::size_t pooledFrom = std::size_t{1} << 20;

    PixelBlock() = default;
    // size bytes, not cleared; empty (data() null) when the memory cannot be had or size is 0.
    static PixelBlock allocate(std::size_t size);
    PixelBlock(PixelBlock&& other) noexcept;
    PixelBlock& operator=(PixelBlock&& other) noexcept;
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;
    ~PixelBlock();

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

    // The bytes the pool keeps for reuse now (tests and benchmarks).
    static std::size_t pooledBytes();

private:
    PixelBlock(std::uint8_t* data, std::size_t size, std::size_t capacity)
        : data_(data), size_(size), capacity_(capacity) {}
    void release();

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0; // of a pooled block; 0 for heap memory
};

} // namespace zkv::cg
