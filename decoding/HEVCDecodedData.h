// The decoder object of one HEIC photo: opens the file, finds its grid and EXIF orientation, and
// decodes its thumbnail or all its tiles to packed RGB on request. Nothing leaves it by throwing.
//
//     auto photo = HEVCDecodedData::initWithPath("IMG_0001.HEIC"); // nullptr: not a HEIC grid photo
//     photo->decodeImage();
//     for (std::uint64_t i = 0; i < photo->count(); ++i) draw(photo->getPointerImageAtIndex(i), ...);
//     photo->freeMem();
#pragma once

#include "decoding/RgbData.h"
#include "decoding/TileArena.h"
#include "platform/cg/CGGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/heif/HevcImageFileReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HEVCDecodedData final : public NSObject {
public:
    // The object for a HEIC file whose picture is a "grid" item; nullptr when the path is empty,
    // the file cannot be opened, does not start with an "ftyp" box, cannot be read as HEIF or has
    // no grid; then `failure`, when given, tells why in one line ("No such file or directory",
    // "iloc: extent past the end of the file"). Reads the EXIF orientation; a corrupt EXIF block writes
    // "Error parsing EXIF: code <n>" to standard output. Decodes nothing; the file stays open.
    static std::shared_ptr<HEVCDecodedData> initWithPath(const std::string& path,
                                                         std::string* failure = nullptr);

    // Frees the pixels (freeMem); then the reader closes the file.
    ~HEVCDecodedData() override;

    // The thumbnail's RGB bytes, decoded on the first call and kept until freeMem; null when the
    // file has none or it cannot be decoded (the next call tries again).
    const std::uint8_t* getPointerThumbData();
    // The thumbnail's size in pixels, decoding it first when needed; (0, 0) without one.
    CGSize getThumbSize();

    // Decodes every coded tile ("master" item), all queued at once on the process's tile decoders, and
    // appends them to the tiles held; sets width, height and columns from the grid. On any failure the tiles
    // held and count stay as they were, and failureReason tells why. A grid that codes another number of
    // tiles than its rows times its columns, or whose tiles do not cover its output size, is a failure:
    // its picture would be wrong (tiles shifted, black areas) or needlessly large.
    void decodeImage();
    // Why the last decodeImage gave no tiles, in one line; empty after one that gave them.
    const std::string& failureReason() const { return failureReason_; }

    // The bytes that making and writing the whole picture is expected to need at its peak (canvas, tiles
    // and output), from the grid's output size; 0 when the grid cannot be read.
    std::uint64_t estimatedWorkingBytes() const;
    // Tile i's RGB bytes, or null past the tiles held.
    const std::uint8_t* getPointerImageAtIndex(std::uint64_t index) const;
    // Tile i's size in pixels, or (0, 0) past the tiles held.
    CGSize getSizeImageAtIndex(std::uint64_t index) const;

    // Frees the thumbnail's and the tiles' pixels (count becomes 0); the file stays open, so both
    // can be decoded again. Freeing twice is harmless.
    void freeMem();

    // The grid's output size in pixels and its number of tile columns (set by decodeImage).
    std::uint64_t width() const { return width_; }
    void setWidth(std::uint64_t width) { width_ = width; }
    std::uint64_t height() const { return height_; }
    void setHeight(std::uint64_t height) { height_ = height; }
    std::uint64_t columns() const { return columns_; }
    void setColumns(std::uint64_t columns) { columns_ = columns; }
    // The number of tiles held.
    std::uint64_t count() const { return count_; }
    void setCount(std::uint64_t count) { count_ = count; }
    // The EXIF Orientation (1 to 8 in a sound file); 0 when the file has none or it is unreadable.
    std::uint64_t orientation() const { return orientation_; }
    void setOrientation(std::uint64_t orientation) { orientation_ = orientation; }

private:
    friend class NSObject;
    HEVCDecodedData() = default;

    bool open(const std::string& path, std::string& failure);
    void readOrientation();
    void appendTiles();

    HevcImageFileReader reader_;
    std::uint32_t contextId_ = 0;
    std::uint32_t gridItemId_ = 0;
    std::vector<RgbData> imageParts_;
    // The tiles' pixels, one arena a decodeImage; the thumbnail's come from malloc.
    std::vector<std::shared_ptr<zkv::TileArena>> tileMemory_;
    RgbData thumbData_;
    std::uint64_t width_ = 0;
    std::uint64_t height_ = 0;
    std::uint64_t columns_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t orientation_ = 0;
    std::string failureReason_;
};
