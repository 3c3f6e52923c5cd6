/*
 * A cursor over a borrowed span of big-endian bytes. Every read first calls require, which throws
 * a MalformedFile exception whose text starts with the reader's box name. A parser can therefore
 * read fields in sequence without checking lengths itself. box() hands back a child reader over
 * the next box's payload, so nested parsing stays inside the parent's bytes.
 */
#include "platform/heif/ByteReader.h"

#include "platform/heif/ImageFileReaderInterface.h"

#include <cassert>
#include <utility>

namespace zkv::heif {

ByteReader::ByteReader(std::span<const std::uint8_t> bytes, std::string where)
    : bytes_(bytes), where_(std::move(where)) {
}

// Every reader failure ends here, and the exception carries MalformedFile with the given text
// unchanged.
void failMalformed(std::string text) {
    throw ImageFileReaderInterface::FileReaderException(
        ImageFileReaderInterface::FileReaderException::StatusCode::MalformedFile, std::move(text));
}

void ByteReader::fail(std::string_view problem) const {
    failMalformed(where_ + ": " + std::string(problem));
}

void ByteReader::require(std::size_t count) const {
    if (count > remaining()) {
        fail("truncated");
    }
}

std::uint8_t ByteReader::u8() {
    require(1);
    return bytes_[position_++];
}

std::uint16_t ByteReader::u16() {
    return static_cast<std::uint16_t>(unsignedOfSize(2));
}
std::uint32_t ByteReader::u32() {
    return static_cast<std::uint32_t>(unsignedOfSize(4));
}
std::uint64_t ByteReader::u64() {
    return unsignedOfSize(8);
}

// Builds the value big-endian, shifting in one byte at a time: bytes 01 02 03 give 0x010203. A
// count of 0 passes require(0) and returns 0.
std::uint64_t ByteReader::unsignedOfSize(unsigned byteCount) {
    if (byteCount > 8) {
        fail("field wider than 8 bytes");
    }
    require(byteCount);
    std::uint64_t value = 0;
    for (unsigned i = 0; i < byteCount; ++i) {
        value = (value << 8) | bytes_[position_++];
    }
    return value;
}

std::string ByteReader::fourCC() {
    const auto code = bytes(4);
    return std::string(code.begin(), code.end());
}

std::span<const std::uint8_t> ByteReader::bytes(std::size_t count) {
    require(count);
    const auto result = bytes_.subspan(position_, count);
    position_ += count;
    return result;
}

void ByteReader::skip(std::size_t count) {
    require(count);
    position_ += count;
}

FullBoxHeader ByteReader::fullBoxHeader() {
    FullBoxHeader header;
    header.version = u8();
    header.flags = static_cast<std::uint32_t>(unsignedOfSize(3));
    return header;
}

Box ByteReader::box() {
    const std::size_t start = position_;
    std::uint64_t size = u32();
    std::string type = fourCC();
    if (size == 1) {
        size = u64();
    } else if (size == 0) {
        // Size 0 runs to the end of this reader's span, counted from the box's first size byte.
        size = bytes_.size() - start;
    }
    const std::size_t headerBytes = position_ - start;
    // Catches a size below the 8 or 16 header bytes already read, before the subtraction below
    // could wrap.
    if (size < headerBytes) {
        fail("box '" + type + "' smaller than its header");
    }
    if (size - headerBytes > remaining()) {
        fail("box '" + type + "' larger than its parent");
    }
    const auto body = bytes(static_cast<std::size_t>(size - headerBytes));
    return Box{type, ByteReader(body, type)};
}

void ByteReader::requireCount(std::uint64_t count, std::size_t minimumEntryBytes,
                              std::string_view what) const {
    assert(minimumEntryBytes > 0);
    // Divides instead of multiplying, so a huge count cannot overflow: 10 bytes left with 3-byte
    // entries allow at most 3 entries.
    if (count > remaining() / minimumEntryBytes) {
        fail(std::string(what) + " count " + std::to_string(count) + " exceeds the box");
    }
}

} // namespace zkv::heif
