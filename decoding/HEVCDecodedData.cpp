/*
 * Wraps one HEIF file's grid photo: initWithPath checks the file's head, opens it and picks the
 * first grid item, then reads the orientation from that item's EXIF block. decodeImage appends a
 * batch of tiles whose pixels live in one arena kept in tileMemory_, while the thumbnail is
 * decoded lazily into malloc'd memory. freeMem drops both but leaves the reader open.
 */
#include "decoding/HEVCDecodedData.h"

#include "decoding/ExifReader.h"
#include "decoding/GridCheck.h"
#include "decoding/HevcTileDecoder.h"
#include "decoding/ItemLookups.h"
#include "decoding/TileDecodeBatch.h"
#include "platform/foundation/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unistd.h>

namespace {

// A reason is one line of the conversion's report; the kit's longer texts give their first line.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A HEIF file starts with its "ftyp" box: 4 bytes of size, then the type.
bool startsWithFileTypeBox(const std::string& path, std::string& failure) {
    const int fd = zkv::openInputFile(path);
    if (fd < 0) {
        // The errno of the failed open picks the text: EINVAL gets words of its own, and any other
        // code goes through strerror.
        failure = errno == EINVAL ? "not a regular file" : std::strerror(errno);
        return false;
    }
    unsigned char head[8] = {};
    ssize_t got = 0;
    do {
        got = ::pread(fd, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    // A file shorter than 8 bytes, a read error, or any type other than "ftyp" at bytes 4 to 7 all
    // give the same reason.
    if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head + 4, "ftyp", 4) != 0) {
        failure = "not a HEIF file";
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<HEVCDecodedData> HEVCDecodedData::initWithPath(const std::string& path,
                                                               std::string* failure) {
    std::string reason;
    try {
        auto object = construct<HEVCDecodedData>();
        if (object->open(path, reason)) {
            // Needs the context and grid ids that open sets; an EXIF problem never makes
            // initWithPath fail.
            object->readOrientation();
            return object;
        }
    } catch (...) {
        reason = "the photo could not be read";
    }
    if (failure != nullptr) {
        *failure = reason;
    }
    return nullptr;
}

HEVCDecodedData::~HEVCDecodedData() {
    freeMem();
}

bool HEVCDecodedData::open(const std::string& path, std::string& failure) {
    if (path.empty()) {
        failure = "the photo has no path";
        return false;
    }
    if (!startsWithFileTypeBox(path, failure)) {
        return false;
    }
    try {
        reader_.initialize(path);
        contextId_ = reader_.fileProperties().rootLevelMetaBoxProperties.contextId;
        // Only the first grid item is used. gridItemIds throws when there is none, and only the
        // first line of its message reaches failure.
        gridItemId_ = zkv::gridItemIds(reader_, contextId_).front();
    } catch (const std::exception& error) {
        failure = firstLine(error.what());
        return false;
    }
    return true;
}

// A file without a readable Exif item counts as having no orientation; only a block that is found
// but cannot be parsed is reported.
void HEVCDecodedData::readOrientation() {
    ImageFileReaderInterface::DataVector payload;
    try {
        payload = zkv::exifPayload(reader_, contextId_, gridItemId_);
    } catch (...) {
        return;
    }
    zkv::ExifRecord record;
    // The size is clamped to what a 32-bit length can say, so a larger item is read only up to
    // that point.
    const auto length = static_cast<std::uint32_t>(
        std::min<std::size_t>(payload.size(), std::numeric_limits<std::uint32_t>::max()));
    const std::int32_t result = zkv::readExifIfd0(record, payload.data(), length);
    if (result != zkv::exifSuccess) {
        std::printf("Error parsing EXIF: code %d\n", result);
        std::fflush(stdout);
    }
    // Set even when parsing failed; a failure before any entry leaves the record's starting
    // Orientation of 0.
    setOrientation(record.Orientation);
}

const std::uint8_t* HEVCDecodedData::getPointerThumbData() {
    if (thumbData_.data) {
        return thumbData_.data;
    }
    try {
        const std::uint32_t thumbnailId = zkv::thumbnailItemId(reader_, contextId_, gridItemId_);
        if (thumbnailId == 0) {
            return nullptr;
        }
        ImageFileReaderInterface::DataVector stream;
        // The thumbnail is its own parameter-set source, unlike the tiles, which all take the
        // first coded item's.
        reader_.decodableItemData(contextId_, thumbnailId, thumbnailId, stream);
        // Without an arena the pixels come from malloc, which is why freeMem releases them with
        // std::free.
        thumbData_ = zkv::decodeHevcTile(std::move(stream));
    } catch (...) {
        return nullptr;
    }
    return thumbData_.data;
}

CGSize HEVCDecodedData::getThumbSize() {
    if (!thumbData_.data) {
        getPointerThumbData();
    }
    return CGSize{static_cast<double>(thumbData_.width), static_cast<double>(thumbData_.height)};
}

void HEVCDecodedData::decodeImage() {
    try {
        appendTiles();
        failureReason_.clear();
    } catch (const std::exception& error) {
        // The batch has waited for its tasks and freed their pictures.
        failureReason_ = firstLine(error.what());
    } catch (int) {
        // FFmpeg's code; the decoder has written its text to standard error.
        failureReason_ = "a tile could not be decoded";
    } catch (...) {
        failureReason_ = "the photo could not be decoded";
    }
}

void HEVCDecodedData::appendTiles() {
    const GridLayout grid = reader_.gridOf(contextId_, gridItemId_);
    // These are set before any check, so they hold the grid's values even when the decode below
    // fails.
    setWidth(grid.output_width);
    setHeight(grid.output_height);
    setColumns(std::uint64_t{grid.columns_minus_one} + 1);

    ImageFileReaderInterface::IdVector ids;
    reader_.itemsOfType(contextId_, "master", ids);
    if (ids.empty()) {
        throw std::runtime_error("the file has no coded tiles");
    }
    zkv::checkGridTiles(grid, ids);
    // Room first, so that taking the tiles cannot fail half way.
    imageParts_.reserve(imageParts_.size() + ids.size());
    tileMemory_.reserve(tileMemory_.size() + 1);
    // Every tile takes the parameter sets of the first coded item; all decodes start before
    // any result is taken.
    zkv::TileDecodeBatch batch;
    for (const std::uint32_t id : ids) {
        ImageFileReaderInterface::DataVector stream;
        reader_.decodableItemData(contextId_, id, ids.front(), stream);
        batch.start(std::move(stream));
    }
    zkv::DecodedTiles decoded = batch.takeAll();
    // Checked before anything is appended, so a throw here drops the batch's tiles and arena
    // together and leaves the tiles already held unchanged.
    zkv::checkGridCoverage(grid, decoded.tiles);
    imageParts_.insert(imageParts_.end(), decoded.tiles.begin(), decoded.tiles.end());
    // The arena owns every new tile's pixels. Keeping it here keeps the pointers copied into
    // imageParts_ valid until freeMem.
    tileMemory_.push_back(std::move(decoded.memory));
    // count grows by exactly the tiles appended, matching the growth of imageParts_.
    setCount(count() + decoded.tiles.size());
}

std::uint64_t HEVCDecodedData::estimatedWorkingBytes() const {
    try {
        return zkv::gridWorkingBytes(reader_.gridOf(contextId_, gridItemId_));
    } catch (...) {
        return 0;
    }
}

const std::uint8_t* HEVCDecodedData::getPointerImageAtIndex(std::uint64_t index) const {
    return index < imageParts_.size() ? imageParts_[index].data : nullptr;
}

CGSize HEVCDecodedData::getSizeImageAtIndex(std::uint64_t index) const {
    if (index >= imageParts_.size()) {
        return CGSize{0, 0};
    }
    const RgbData& tile = imageParts_[index];
    return CGSize{static_cast<double>(tile.width), static_cast<double>(tile.height)};
}

void HEVCDecodedData::freeMem() {
    // Only the thumbnail owns malloc'd pixels; nulling the pointer makes a second call free
    // nothing.
    std::free(thumbData_.data);
    thumbData_.data = nullptr;
    imageParts_.clear();
    tileMemory_.clear();
    setCount(0);
}
