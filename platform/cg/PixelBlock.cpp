#include "platform/cg/PixelBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace zkv::cg {

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
// What the pool keeps between uses: the canvases and tile blocks of a photo.
constexpr std::size_t keptBlocks = 12;
constexpr std::size_t keptBytes = std::size_t{320} << 20;

struct FreeBlock {
    std::uint8_t* data;
    std::size_t capacity;
};

struct Pool {
    std::mutex mutex;
    std::vector<FreeBlock> blocks; // oldest first
    std::size_t bytes = 0;
};

Pool& pool() {
    // Never destroyed: blocks may be released while the process exits.
    static Pool* shared = new Pool;
    return *shared;
}

// A mapping of capacity bytes on a huge-page boundary; the kernel backs it with huge pages where it
// allows them (transparent huge pages set to "madvise" or "always").
std::uint8_t* mapBlock(std::size_t capacity) {
    void* raw =
        mmap(nullptr, capacity + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + hugePage - 1) & ~(std::uintptr_t{hugePage} - 1);
    if (aligned > start) {
        munmap(raw, aligned - start);
    }
    const std::uintptr_t end = aligned + capacity;
    const std::uintptr_t mappedEnd = start + capacity + hugePage;
    if (mappedEnd > end) {
        munmap(reinterpret_cast<void*>(end), mappedEnd - end);
    }
    auto* block = reinterpret_cast<std::uint8_t*>(aligned);
    madvise(block, capacity, MADV_HUGEPAGE);
    return block;
}

// The smallest kept block that holds capacity bytes without wasting more than a quarter of it; of
// equal ones the last kept, whose pages are the likeliest to have been touched already.
std::uint8_t* takeKept(std::size_t capacity, std::size_t& taken) {
    Pool& shared = pool();
    std::lock_guard lock(shared.mutex);
    auto best = shared.blocks.rend();
    for (auto it = shared.blocks.rbegin(); it != shared.blocks.rend(); ++it) {
        if (it->capacity >= capacity && it->capacity <= capacity + capacity / 4 &&
            (best == shared.blocks.rend() || it->capacity < best->capacity)) {
            best = it;
        }
    }
    if (best == shared.blocks.rend()) {
        return nullptr;
    }
    std::uint8_t* data = best->data;
    taken = best->capacity;
    shared.bytes -= best->capacity;
    shared.blocks.erase(std::next(best).base());
    return data;
}

void keep(std::uint8_t* data, std::size_t capacity) {
    std::vector<FreeBlock> dropped;
    {
        Pool& shared = pool();
        std::lock_guard lock(shared.mutex);
        shared.blocks.push_back(FreeBlock{data, capacity});
        shared.bytes += capacity;
        while (shared.blocks.size() > keptBlocks || shared.bytes > keptBytes) {
            dropped.push_back(shared.blocks.front());
            shared.bytes -= shared.blocks.front().capacity;
            shared.blocks.erase(shared.blocks.begin());
        }
    }
    for (const FreeBlock& block : dropped) {
        munmap(block.data, block.capacity);
    }
}

} // namespace

PixelBlock PixelBlock::allocate(std::size_t size) {
    if (size == 0) {
        return PixelBlock{};
    }
    if (size < pooledFrom) {
        auto* data = static_cast<std::uint8_t*>(std::malloc(size));
        return data == nullptr ? PixelBlock{} : PixelBlock(data, size, 0);
    }
    if (size > SIZE_MAX - 2 * hugePage) {
        return PixelBlock{};
    }
    const std::size_t capacity = (size + hugePage - 1) & ~(hugePage - 1);
    std::size_t taken = 0;
    if (std::uint8_t* data = takeKept(capacity, taken)) {
        return PixelBlock(data, size, taken);
    }
    std::uint8_t* data = mapBlock(capacity);
    return data == nullptr ? PixelBlock{} : PixelBlock(data, size, capacity);
}

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {
}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

PixelBlock::~PixelBlock() {
    release();
}

void PixelBlock::release() {
    if (data_ == nullptr) {
        return;
    }
    if (capacity_ == 0) {
        std::free(data_);
    } else {
        keep(data_, capacity_);
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

std::size_t PixelBlock::pooledBytes() {
    Pool& shared = pool();
    std::lock_guard lock(shared.mutex);
    return shared.bytes;
}

} // namespace zkv::cg
