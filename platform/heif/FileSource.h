// The open file of one reader: its size and reads at any offset, safe from several threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zkv::heif {

class FileSource {
public:
    // Opens the file for reading; throws the reader kit's exception when it cannot.
    explicit FileSource(const std::string& fileName);
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const { return size_; }
    // Appends `length` bytes from `offset` to `out`; the range must lie inside the file.
    void readAt(std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& out) const;

private:
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace zkv::heif
