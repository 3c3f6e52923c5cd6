// The EXIF IFD0 reader and its JPEG front end, over blocks built byte by byte.
#include "decoding/ExifReader.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using zkv::ExifRecord;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Type numbers from TIFF: 2 is ASCII text, 3 is a 16-bit SHORT, 4 is a 32-bit LONG. Some cases
// below use raw numbers for other types, such as 0, 5 and 6.
constexpr std::uint16_t asciiType = 2;
constexpr std::uint16_t shortType = 3;
constexpr std::uint16_t longType = 4;

// Writes numbers in one TIFF byte order.
struct Order {
    // True writes the low byte first, as a block marked "II" stores its numbers. False writes the
    // high byte first, as "MM" does.
    bool little;
    void put16(Bytes& out, std::uint32_t value) const {
        const Bytes bytes = little ? Bytes{std::uint8_t(value), std::uint8_t(value >> 8)}
                                   : Bytes{std::uint8_t(value >> 8), std::uint8_t(value)};
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    void put32(Bytes& out, std::uint32_t value) const {
        // A 32-bit value is written as two 16-bit halves, with the low half first in little-endian
        // order. For example, 0x00010002 comes out as 02 00 01 00 in little-endian order and 00 01
        // 00 02 in big-endian order.
        if (little) {
            put16(out, value & 0xFFFF);
            put16(out, value >> 16);
        } else {
            put16(out, value >> 16);
            put16(out, value & 0xFFFF);
        }
    }
    // The four bytes of an entry's field when it holds a 32-bit value or offset, already in this
    // byte order.
    std::array<std::uint8_t, 4> field(std::uint32_t offset) const {
        Bytes out;
        put32(out, offset);
        return {out[0], out[1], out[2], out[3]};
    }
    // A SHORT value in an entry's own field: the value, then two bytes of padding.
    std::array<std::uint8_t, 4> shortField(std::uint16_t value) const {
        Bytes out;
        put16(out, value);
        return {out[0], out[1], 0, 0};
    }
};
// Two instances used throughout: intel for little-endian blocks and motorola for big-endian ones.
constexpr Order intel{true};
constexpr Order motorola{false};

// One 12-byte IFD entry. Tag, type and count are written in the block's byte order, but the four
// field bytes are copied as they are, so a field must already be built in that order.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::array<std::uint8_t, 4> field;
};

// TIFF offset of the first byte after an IFD0 of n entries written at offset 8.
std::uint32_t dataOffset(std::size_t entries) {
    // The sum is 8 bytes of TIFF header, 2 for the entry count, 12 per entry and 4 for the
    // next-IFD offset. One entry gives 26 and six give 86. Offsets count from the TIFF header,
    // which starts after the 6-byte Exif marker.
    return static_cast<std::uint32_t>(8 + 2 + 12 * entries + 4);
}

// "Exif" 00 00, the TIFF header, IFD0 at offset 8 with the entries, then the data bytes.
Bytes exifBlock(const Order& order, const std::vector<Entry>& entries, const Bytes& data = {},
                std::optional<std::uint16_t> entryCount = {}) {
    // Layout by block index: marker at 0–5, byte order at 6–7, magic 42 at 8–9, IFD0 offset 8 at
    // 10–13, entry count at 14–15, entries from 16. An empty IFD0 makes a 20-byte block, and the
    // cases below patch these indices.
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    out.push_back(order.little ? 'I' : 'M');
    out.push_back(order.little ? 'I' : 'M');
    order.put16(out, 42);
    order.put32(out, 8);
    // entryCount lets a case claim more entries than it actually writes.
    order.put16(out, entryCount.value_or(static_cast<std::uint16_t>(entries.size())));
    for (const Entry& entry : entries) {
        order.put16(out, entry.tag);
        order.put16(out, entry.type);
        order.put32(out, entry.count);
        out.insert(out.end(), entry.field.begin(), entry.field.end());
    }
    // A next-IFD offset of 0 ends the chain. The data bytes follow right after it, which is the
    // offset dataOffset returns.
    order.put32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes textBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Copies the block and cuts it to its first keep bytes. The default keeps the block whole.
Bytes withHeader(const Bytes& header, std::size_t keep = SIZE_MAX) {
    Bytes out = header;
    out.resize(std::min(keep, out.size()));
    return out;
}

// The defaults are those of a fresh or reset record: zero numbers and empty texts.
struct ExpectedRecord {
    std::uint8_t byteOrderIntel = 0;
    std::uint16_t orientation = 0;
    std::uint16_t bitsPerSample = 0;
    std::string make;
    std::string model;
};

// Compares only these five fields. The other text fields are checked by the tests that set them.
void expectRecord(const ExifRecord& record, const ExpectedRecord& expected) {
    EXPECT_EQ(record.byteOrderIntel, expected.byteOrderIntel);
    EXPECT_EQ(record.Orientation, expected.orientation);
    EXPECT_EQ(record.BitsPerSample, expected.bitsPerSample);
    EXPECT_EQ(record.Make, expected.make);
    EXPECT_EQ(record.Model, expected.model);
}

struct BlockCase {
    const char* name;
    Bytes block;
    std::int32_t code;
    ExpectedRecord expected; // the record starts with Make "old" and Orientation 9
};

// Result codes as the cases expect them: 0 on success, 1983 when no Exif marker starts the block,
// 1984 for a bad byte order, and 1985 when the header, IFD0 or entry table does not fit. A failed
// block leaves Make and Orientation as they were. An entry that cannot be read is only skipped,
// and the block still returns 0.
std::vector<BlockCase> blockCases() {
    const Bytes emptyIntel = exifBlock(intel, {});
    const Bytes emptyMotorola = exifBlock(motorola, {});
    const Entry orientation6Intel{274, shortType, 1, intel.shortField(6)};
    const Entry orientation6Motorola{274, shortType, 1, motorola.shortField(6)};
    Bytes wrongMagic = emptyIntel;
    // In little-endian order, index 8 is the low byte of the magic number, so 42 becomes 43. The
    // expected byteOrderIntel of 1 shows the byte order is recorded before the magic is checked.
    wrongMagic[8] = 43;
    Bytes ifdPastEnd = emptyMotorola;
    // In big-endian order, index 13 is the offset's lowest byte. This puts IFD0 at 200, past the
    // end of a 20-byte block.
    ifdPastEnd[13] = 200;
    Bytes ifdOffsetWraps = emptyIntel;
    // An offset of 0xFFFFFFFF overflows 32 bits as soon as anything is added to it.
    ifdOffsetWraps[10] = ifdOffsetWraps[11] = ifdOffsetWraps[12] = ifdOffsetWraps[13] = 0xFF;
    Bytes markerWithoutZeros = emptyIntel;
    // The second zero after "Exif" becomes 1.
    markerWithoutZeros[5] = 1;
    Bytes byteOrderIM = emptyIntel;
    // Mixed "IM" is neither byte order, and the case expects its own code, 1984.
    byteOrderIM[7] = 'M';
    // Four bytes come before the marker. The expected 1983 shows the marker must start the block
    // and is not searched for further in.
    Bytes leadingBytes = {0, 0, 0, 6};
    leadingBytes.insert(leadingBytes.end(), emptyIntel.begin(), emptyIntel.end());

    // Worked numbers. The 13-byte block fails before its "II" is recorded. Claiming 2 entries
    // needs 40 bytes, but the block has 32, so no entry is read. Cut to 28 bytes, only the
    // next-IFD offset is missing, yet the whole block fails. Three SHORTs need 6 bytes, so they
    // sit at offset 26 and the first reads 12. Forty ASCII bytes at offset 50 would end at 90 in a
    // 55-byte TIFF part. 0xFFFFFFFC plus 8 wraps to 4. Eight-byte type 5 values times 0x20000001
    // gives 0x100000008, which is 8 in 32 bits.
    return {
        {"empty IFD0, little-endian", emptyIntel, 0, {1, 9, 0, "old", ""}},
        {"empty IFD0, big-endian", emptyMotorola, 0, {0, 9, 0, "old", ""}},
        {"null-sized block", {}, 1983, {0, 9, 0, "old", ""}},
        {"bytes before the marker", leadingBytes, 1983, {0, 9, 0, "old", ""}},
        {"marker without its two zero bytes", markerWithoutZeros, 1983, {0, 9, 0, "old", ""}},
        {"byte order IM", byteOrderIM, 1984, {0, 9, 0, "old", ""}},
        {"13 bytes with a valid start", withHeader(emptyIntel, 13), 1985, {0, 9, 0, "old", ""}},
        {"magic number 43", wrongMagic, 1985, {1, 9, 0, "old", ""}},
        {"IFD0 offset past the end", ifdPastEnd, 1985, {0, 9, 0, "old", ""}},
        {"IFD0 offset that wraps around", ifdOffsetWraps, 1985, {1, 9, 0, "old", ""}},
        {"entry count past the end reads no entry",
         exifBlock(motorola, {orientation6Motorola}, {}, std::uint16_t{2}),
         1985,
         {0, 9, 0, "old", ""}},
        {"entries and next offset cut short",
         withHeader(exifBlock(intel, {orientation6Intel}), 28),
         1985,
         {1, 9, 0, "old", ""}},
        {"orientation 6, big-endian", exifBlock(motorola, {orientation6Motorola}), 0, {0, 6, 0, "old", ""}},
        {"orientation 6, little-endian", exifBlock(intel, {orientation6Intel}), 0, {1, 6, 0, "old", ""}},
        {"orientation of type LONG is ignored",
         exifBlock(intel, {{274, longType, 1, intel.field(6)}}),
         0,
         {1, 9, 0, "old", ""}},
        {"orientation with no values is ignored",
         exifBlock(intel, {{274, shortType, 0, intel.shortField(6)}}),
         0,
         {1, 9, 0, "old", ""}},
        {"refused type (SBYTE) is skipped",
         exifBlock(intel, {{274, 6, 1, intel.shortField(3)}}),
         0,
         {1, 9, 0, "old", ""}},
        {"type 0 is skipped, the next entry read",
         exifBlock(intel, {{274, 0, 1, intel.shortField(3)}, {258, shortType, 1, intel.shortField(8)}}),
         0,
         {1, 9, 8, "old", ""}},
        {"a later entry of the same tag wins",
         exifBlock(motorola, {orientation6Motorola, {274, shortType, 1, motorola.shortField(3)}}),
         0,
         {0, 3, 0, "old", ""}},
        {"two shorts in the field: the first counts",
         exifBlock(motorola, {{258, shortType, 2, {0, 8, 0, 10}}}),
         0,
         {0, 9, 8, "old", ""}},
        {"three shorts at an offset: the first counts",
         exifBlock(intel, {{258, shortType, 3, intel.field(dataOffset(1))}}, {12, 0, 8, 0, 8, 0}),
         0,
         {1, 9, 12, "old", ""}},
        {"ASCII of count 0 empties the text",
         exifBlock(intel, {{271, asciiType, 0, {}}}),
         0,
         {1, 9, 0, "", ""}},
        {"ASCII in the field drops its final zero",
         exifBlock(intel, {{272, asciiType, 4, {'X', 'S', '2', 0}}}),
         0,
         {1, 9, 0, "old", "XS2"}},
        {"ASCII drops only one final zero",
         exifBlock(intel, {{272, asciiType, 4, {'A', 'B', 0, 0}}}),
         0,
         {1, 9, 0, "old", std::string("AB\0", 3)}},
        {"ASCII of 7 at an offset keeps 6 bytes",
         exifBlock(motorola, {{271, asciiType, 7, motorola.field(dataOffset(1))}},
                   textBytes(std::string("iPhone\0", 7))),
         0,
         {0, 9, 0, "iPhone", ""}},
        {"ASCII without a final zero is kept whole",
         exifBlock(intel, {{271, asciiType, 5, intel.field(dataOffset(1))}}, textBytes("Canon")),
         0,
         {1, 9, 0, "Canon", ""}},
        {"ASCII past the end is skipped, the entries after it read",
         exifBlock(intel,
                   {{271, asciiType, 40, intel.field(dataOffset(3))},
                    {272, asciiType, 3, {'A', 'B', 0, 0}},
                    {274, shortType, 1, intel.shortField(8)}},
                   textBytes("short")),
         0,
         {1, 8, 0, "old", "AB"}},
        {"offset that wraps past the end is skipped",
         exifBlock(intel,
                   {{271, asciiType, 8, intel.field(0xFFFFFFFC)}, {274, shortType, 1, intel.shortField(2)}}),
         0,
         {1, 2, 0, "old", ""}},
        {"count times size past 32 bits is skipped",
         exifBlock(intel, {{258, 5, 0x20000001, intel.field(0)}, {274, shortType, 1, intel.shortField(5)}}),
         0,
         {1, 5, 0, "old", ""}},
        {"a value shared by two entries is read once",
         exifBlock(intel,
                   {{271, asciiType, 200, intel.field(dataOffset(2))},
                    {272, asciiType, 200, intel.field(dataOffset(2))}},
                   Bytes(200, 'a')),
         0,
         {1, 9, 0, std::string(200, 'a'), ""}},
    };
}

// Each record starts with Make "old" and Orientation 9. A field the reader leaves alone keeps
// those values, and a field it clears comes out empty.
TEST(ExifReader, ReadsIfd0Blocks) {
    for (const BlockCase& c : blockCases()) {
        SCOPED_TRACE(c.name);
        ExifRecord record;
        record.Make = "old";
        record.Orientation = 9;
        EXPECT_EQ(zkv::readExifIfd0(record, c.block.data(), static_cast<std::uint32_t>(c.block.size())),
                  c.code);
        expectRecord(record, c.expected);
    }
}

TEST(ExifReader, NullBytesHaveNoHeader) {
    ExifRecord record;
    // A null pointer with a nonzero length still gives the no-header code, so the pointer itself
    // is checked, not only the length.
    EXPECT_EQ(zkv::readExifIfd0(record, nullptr, 20), zkv::exifNoHeader);
}

TEST(ExifReader, KeepsEveryOrientationInBothByteOrders) {
    // A fresh record for each value: all eight orientations must come back exactly as written, in
    // both byte orders.
    for (const Order& order : {intel, motorola}) {
        for (std::uint16_t value = 1; value <= 8; ++value) {
            SCOPED_TRACE(testing::Message() << "little " << order.little << ", orientation " << value);
            const Bytes block = exifBlock(order, {{274, shortType, 1, order.shortField(value)}});
            ExifRecord record;
            ASSERT_EQ(zkv::readExifIfd0(record, block.data(), static_cast<std::uint32_t>(block.size())), 0);
            EXPECT_EQ(record.Orientation, value);
        }
    }
}

TEST(ExifReader, EachTextTagFillsItsOwnField) {
    // Member pointers pair each text tag with the record field it must fill.
    const std::vector<std::pair<std::uint16_t, std::string ExifRecord::*>> tags = {
        {270, &ExifRecord::ImageDescription},
        {271, &ExifRecord::Make},
        {272, &ExifRecord::Model},
        {305, &ExifRecord::Software},
        {306, &ExifRecord::DateTime},
        {33432, &ExifRecord::RightsNotice},
    };
    std::vector<Entry> entries;
    Bytes data;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // Each text is 6 bytes with its final zero, too long for the 4-byte field. So each one is
        // stored after the six-entry IFD, at offsets 86, 92 and onward.
        const std::string text = "text" + std::to_string(i) + std::string(1, '\0');
        entries.push_back(
            {tags[i].first, asciiType, static_cast<std::uint32_t>(text.size()),
             motorola.field(dataOffset(tags.size()) + static_cast<std::uint32_t>(data.size()))});
        data.insert(data.end(), text.begin(), text.end());
    }
    const Bytes block = exifBlock(motorola, entries, data);
    ExifRecord record;
    ASSERT_EQ(zkv::readExifIfd0(record, block.data(), static_cast<std::uint32_t>(block.size())), 0);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // The final zero is dropped from every text.
        EXPECT_EQ(record.*tags[i].second, "text" + std::to_string(i));
    }
}

TEST(ExifReader, ResetEmptiesEveryField) {
    ExifRecord record;
    record.byteOrderIntel = 1;
    record.ImageDescription = record.Make = record.Model = "x";
    record.Software = record.DateTime = record.RightsNotice = "y";
    record.Orientation = 6;
    record.BitsPerSample = 8;
    // Every field was set above, so each must come back as zero or empty.
    zkv::resetExifRecord(record);
    expectRecord(record, {});
    EXPECT_TRUE(record.ImageDescription.empty() && record.Software.empty() && record.DateTime.empty() &&
                record.RightsNotice.empty());
}

// A JPEG file: SOI, an APP1 segment holding the block, some payload, EOI, then the given tail.
Bytes jpegWith(const Bytes& block, std::optional<std::uint16_t> segmentLength = {}, const Bytes& tail = {}) {
    // SOI comes first. Then an APP0 of length 4: its two length bytes plus two zero bytes. Then
    // the APP1 marker at bytes 8–9.
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xE1};
    // The APP1 length is written big-endian and counts its own two bytes, hence size + 2 unless a
    // case overrides it. The block itself starts at byte 12.
    const std::uint16_t length = segmentLength.value_or(static_cast<std::uint16_t>(block.size() + 2));
    motorola.put16(out, length);
    out.insert(out.end(), block.begin(), block.end());
    // A scan marker with two bytes, then EOI, then the optional tail.
    out.insert(out.end(), {0xFF, 0xDA, 0x12, 0x34, 0xFF, 0xD9});
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

struct JpegCase {
    const char* name;
    Bytes file;
    std::int32_t code;
    ExpectedRecord expected; // the record starts with Make "old" and Orientation 9
};

TEST(ExifReader, ReadsJpegFiles) {
    // A 32-byte block carrying orientation 8.
    const Bytes block = exifBlock(intel, {{274, shortType, 1, intel.shortField(8)}});
    // Results as the cases expect them. The code is 1982 when the file is too short or lacks its
    // start or end marker, and the record is then untouched. Past those checks the record is reset
    // before the APP1 is examined, so Make comes out empty and Orientation is 0 unless it is read.
    // Bytes after EOI are accepted. An APP1 without the Exif marker gives the same 1983 the block
    // cases give for a missing marker.
    const std::vector<JpegCase> cases = {
        {"APP1 with an orientation", jpegWith(block), 0, {1, 8, 0, "", ""}},
        {"padding after the end marker", jpegWith(block, {}, {0, 0, 0x12}), 0, {1, 8, 0, "", ""}},
        {"three bytes", {0xFF, 0xD8, 0xFF}, 1982, {0, 9, 0, "old", ""}},
        {"no start marker", {0xFF, 0xD9, 0xFF, 0xD9}, 1982, {0, 9, 0, "old", ""}},
        {"no end marker", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x10, 0x00}, 1982, {0, 9, 0, "old", ""}},
        {"no APP1 segment", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0xFF, 0xD9}, 1983, {0, 0, 0, "", ""}},
        {"APP1 length under 16", jpegWith(block, std::uint16_t{15}), 1985, {0, 0, 0, "", ""}},
        {"APP1 running past the end", jpegWith(block, std::uint16_t{0x4000}), 1985, {0, 0, 0, "", ""}},
        {"APP1 without an EXIF block", jpegWith(textBytes("JFIF-and-more-bytes")), 1983, {0, 0, 0, "", ""}},
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer-and-length overload and the std::string overload must agree on every case.
        for (bool asString : {false, true}) {
            ExifRecord record;
            record.Make = "old";
            record.Orientation = 9;
            const std::int32_t code =
                asString
                    ? zkv::readExifFromJpeg(record, std::string(c.file.begin(), c.file.end()))
                    : zkv::readExifFromJpeg(record, c.file.data(), static_cast<std::uint32_t>(c.file.size()));
            EXPECT_EQ(code, c.code);
            expectRecord(record, c.expected);
        }
    }
}

} // namespace
