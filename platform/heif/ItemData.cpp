/*
 * Turns an item's iloc entry into the bytes it describes. locationOf rejects an item with no
 * entry, with its data in another file, or with construction method 2. extentRange places one
 * extent inside its source, which is the whole file or the idat bytes copied from meta, and bounds
 * it. itemRanges does this for every extent and bounds their sum by the file size. readItemData
 * then copies the checked ranges in order into one vector, either straight from idat or through
 * the file's readAt.
 */
#include "platform/heif/ItemData.h"

#include "platform/heif/ByteReader.h"

#include <string>

namespace zkv::heif {

namespace {

// Made only by extentRange, after both fields have been checked against the source size.
struct Range {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

const ItemLocation& locationOf(const ParsedFile& parsed, std::uint32_t itemId) {
    const auto found = parsed.locations.find(itemId);
    const std::string item = "iloc: item " + std::to_string(itemId);
    if (found == parsed.locations.end()) {
        failMalformed(item + " has no location");
    }
    // Index 0 is this file; others are 1-based into dinf's data references.
    const std::uint16_t reference = found->second.dataReferenceIndex;
    // With two dref entries, index 3 is past the list and fails; index 1 passes only when the
    // first entry was a url or urn with flag 1.
    if (reference != 0 && (reference > parsed.dataReferencesToThisFile.size() ||
                           !parsed.dataReferencesToThisFile[reference - 1])) {
        failMalformed(item + " has its data in another file");
    }
    if (found->second.constructionMethod == ConstructionMethod::ItemOffset) {
        failMalformed(item + " uses construction method 2, which is not supported");
    }
    return found->second;
}

// Where an extent lies in its source (the file, or idat), checked against the source's size.
Range extentRange(const ItemLocation& location, const Extent& extent, std::uint64_t sourceSize,
                  const char* source) {
    const std::uint64_t start = location.baseOffset + extent.offset;
    // A sum below baseOffset means the addition wrapped: base 2^64 - 4 plus offset 8 gives 4,
    // which is below the base and is rejected.
    if (start < location.baseOffset || start > sourceSize) {
        failMalformed(std::string("iloc: extent past the end of the ") + source);
    }
    // A length of 0 runs to the end of the source: in a 1000-byte source, start 900 gives 100
    // bytes.
    const std::uint64_t length = extent.length == 0 ? sourceSize - start : extent.length;
    // Compared against sourceSize - start, which cannot underflow after the check above, so start
    // + length is never formed.
    if (length > sourceSize - start) {
        failMalformed(std::string("iloc: extent past the end of the ") + source);
    }
    return {start, length};
}

std::vector<Range> itemRanges(const ParsedFile& parsed, const FileSource& file, std::uint32_t itemId) {
    const ItemLocation& location = locationOf(parsed, itemId);
    const bool inIdat = location.constructionMethod == ConstructionMethod::IdatOffset;
    const std::uint64_t sourceSize = inIdat ? parsed.idat.size() : file.size();
    std::vector<Range> ranges;
    std::uint64_t total = 0;
    for (const Extent& extent : location.extents) {
        const Range range = extentRange(location, extent, sourceSize, inIdat ? "idat" : "file");
        total += range.length;
        // Extents may overlap, so their sum is bounded separately from each one.
        if (total > file.size()) {
            failMalformed("iloc: item " + std::to_string(itemId) + " data larger than the file");
        }
        ranges.push_back(range);
    }
    return ranges;
}

} // namespace

std::vector<std::uint8_t> readItemData(const ParsedFile& parsed, const FileSource& file,
                                       std::uint32_t itemId) {
    const std::vector<Range> ranges = itemRanges(parsed, file, itemId);
    const bool inIdat = parsed.locations.at(itemId).constructionMethod == ConstructionMethod::IdatOffset;
    std::vector<std::uint8_t> data;
    for (const Range& range : ranges) {
        if (inIdat) {
            // extentRange has placed the range within idat, so both iterators stay inside the
            // vector.
            const auto first = parsed.idat.begin() + static_cast<std::ptrdiff_t>(range.start);
            data.insert(data.end(), first, first + static_cast<std::ptrdiff_t>(range.length));
        } else {
            file.readAt(range.start, range.length, data);
        }
    }
    return data;
}

} // namespace zkv::heif
