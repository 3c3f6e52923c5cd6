/*
 * Scans a file's top-level boxes, reading only each box header from the FileSource. It loads and
 * parses the body of the single root meta box into a ParsedFile. ftyp must come first and is
 * checked, and every other box is stepped over by its size. Each step moves offset to the end of
 * the current box, so a bad size fails in topLevelBox instead of looping.
 */
#include "platform/heif/FileParser.h"

#include "platform/heif/ByteReader.h"
#include "platform/heif/MetaBoxParser.h"

#include <algorithm>
#include <optional>

namespace zkv::heif {

namespace {

// Real files have a handful of top-level boxes; the bound keeps a file of empty boxes from
// costing one read each for gigabytes.
constexpr std::size_t maximumTopLevelBoxes = 100000;

struct TopLevelBox {
    std::string type;
    std::uint64_t bodyOffset = 0;
    std::uint64_t bodySize = 0;
};

TopLevelBox topLevelBox(const FileSource& file, std::uint64_t offset) {
    std::vector<std::uint8_t> header;
    // Up to 16 bytes covers a header with a 64-bit size. Near the end of the file fewer bytes are
    // read, and a header cut short fails in the reader as truncated.
    file.readAt(offset, std::min<std::uint64_t>(16, file.size() - offset), header);
    ByteReader reader(header, "file");
    std::uint64_t size = reader.u32();
    TopLevelBox box{reader.fourCC(), 0, 0};
    if (size == 1) {
        size = reader.u64();
    } else if (size == 0) {
        size = file.size() - offset;
    }
    // This is 8 for a plain header, or 16 when the size was 1 and a 64-bit size followed.
    const std::uint64_t headerBytes = header.size() - reader.remaining();
    if (size < headerBytes) {
        failMalformed(box.type + ": box smaller than its header");
    }
    // Keeps every box inside the file, so the next offset never passes file.size() and the loop
    // ends.
    if (size > file.size() - offset) {
        failMalformed(box.type + ": box extends past end of file");
    }
    box.bodyOffset = offset + headerBytes;
    box.bodySize = size - headerBytes;
    return box;
}

std::vector<std::uint8_t> boxBody(const FileSource& file, const TopLevelBox& box) {
    std::vector<std::uint8_t> body;
    file.readAt(box.bodyOffset, box.bodySize, body);
    return body;
}

void checkFtyp(const FileSource& file, const TopLevelBox& box) {
    const auto body = boxBody(file, box);
    ByteReader reader(body, "ftyp");
    reader.fourCC(); // major_brand
    reader.u32();    // minor_version
    // After minor_version comes a list of four-byte brands, so any other length is cut short: 12
    // bytes left passes, 10 fails.
    if (reader.remaining() % 4 != 0) {
        reader.fail("compatible brands cut short");
    }
}

} // namespace

ParsedFile parseFile(const FileSource& file) {
    if (file.size() == 0) {
        failMalformed("file: empty");
    }
    std::optional<ParsedFile> parsed;
    std::uint64_t offset = 0;
    for (std::size_t index = 0; offset < file.size(); ++index) {
        if (index == maximumTopLevelBoxes) {
            failMalformed("file: too many top-level boxes");
        }
        const TopLevelBox box = topLevelBox(file, offset);
        if (index == 0 && box.type != "ftyp") {
            failMalformed("ftyp: not the first box of the file");
        }
        if (box.type == "ftyp" && index == 0) {
            checkFtyp(file, box);
        } else if (box.type == "meta") {
            if (parsed) {
                failMalformed("meta: more than one at file level");
            }
            const auto body = boxBody(file, box);
            ByteReader reader(body, "meta");
            parsed = parseMetaBox(reader);
        }
        offset = box.bodyOffset + box.bodySize;
    }
    if (!parsed) {
        failMalformed("meta: none at file level");
    }
    return std::move(*parsed);
}

} // namespace zkv::heif
