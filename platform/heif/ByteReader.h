// A bounds-checked reader of big-endian bytes, for the boxes of a HEIF file.
//
// Every read checks the bytes that remain; running short, or any other problem a parser finds,
// throws the reader kit's exception with a text that names the box and the problem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zkv::heif {

// Throws the reader kit's exception for a malformed file with the given text.
[[noreturn]] void failMalformed(std::string text);

class ByteReader;

// One box read from its parent: its four-letter type and a reader over its payload.
struct Box;

struct FullBoxHeader {
    std::uint8_t version = 0;
    std::uint32_t flags = 0;
};

class ByteReader {
public:
    // `where` names the box for error texts ("iloc").
    ByteReader(std::span<const std::uint8_t> bytes, std::string where);

    std::size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return remaining() == 0; }

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    // An unsigned number of 0 to 8 bytes (0 bytes reads as 0), as iloc's field sizes give.
    std::uint64_t unsignedOfSize(unsigned byteCount);
    std::string fourCC();
    std::span<const std::uint8_t> bytes(std::size_t count);
    void skip(std::size_t count);

    FullBoxHeader fullBoxHeader();
    // Reads the next child box: size, type, 64-bit size (size 1) or "to the end" (size 0).
    Box box();
    // Fails unless `count` entries of at least `minimumEntryBytes` each fit in what remains.
    void requireCount(std::uint64_t count, std::size_t minimumEntryBytes, std::string_view what) const;

    [[noreturn]] void fail(std::string_view problem) const;

private:
    void require(std::size_t count) const;

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::string where_;
};

struct Box {
    std::string type;
    ByteReader body;
};

} // namespace zkv::heif
