// The record of one photo, shared by the current screen and the tasks that work on it.
// Made with every optional field empty and every flag false; the intake, processing and
// thumbnails screen then fill it field by field. It has no lock: see who may write when.
#pragma once

#include "platform/foundation/NSURL.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class NSImage;

class ZKVData final {
public:
    ZKVData() = default;

    // Position in the list of files taken in, from 0.
    const std::optional<std::int64_t>& id() const { return id_; }
    void setId(std::optional<std::int64_t> id) { id_ = id; }

    // The source file's last path component, extension included.
    const std::optional<std::string>& fileName() const { return fileName_; }
    void setFileName(std::optional<std::string> fileName) { fileName_ = std::move(fileName); }

    // The source file's URL.
    const std::shared_ptr<NSURL>& filePath() const { return filePath_; }
    void setFilePath(std::shared_ptr<NSURL> filePath) { filePath_ = std::move(filePath); }

    // The temporary thumbnail file of a HEIC photo.
    const std::shared_ptr<NSURL>& thumb() const { return thumb_; }
    void setThumb(std::shared_ptr<NSURL> thumb) { thumb_ = std::move(thumb); }

    // The output format: "png" after intake, "jpeg" or "png" once chosen.
    const std::optional<std::string>& format() const { return format_; }
    void setFormat(std::optional<std::string> format) { format_ = std::move(format); }

    const std::optional<bool>& hasImage() const { return hasImage_; }
    void setHasImage(std::optional<bool> hasImage) { hasImage_ = hasImage; }

    const std::shared_ptr<NSImage>& image() const { return image_; }
    void setImage(std::shared_ptr<NSImage> image) { image_ = std::move(image); }

    // The file cannot be read, or holds none of HEIC, JPEG and PNG.
    bool isBroken() const { return isBroken_; }
    void setIsBroken(bool isBroken) { isBroken_ = isBroken; }

    // The content is not HEIC: the photo is converted from its source file.
    bool formatIssue() const { return formatIssue_; }
    void setFormatIssue(bool formatIssue) { formatIssue_ = formatIssue; }

    // The text of the detected format of a file that is not HEIC.
    const std::optional<std::string>& originalFormat() const { return originalFormat_; }
    void setOriginalFormat(std::optional<std::string> originalFormat) {
        originalFormat_ = std::move(originalFormat);
    }

    // Marks set by the thumbnails screen.
    bool flagDelete() const { return flagDelete_; }
    void setFlagDelete(bool flagDelete) { flagDelete_ = flagDelete; }
    bool flagConvert() const { return flagConvert_; }
    void setFlagConvert(bool flagConvert) { flagConvert_ = flagConvert; }

private:
    std::optional<std::int64_t> id_;
    std::optional<std::string> fileName_;
    std::shared_ptr<NSURL> filePath_;
    std::shared_ptr<NSURL> thumb_;
    std::optional<std::string> format_;
    std::optional<bool> hasImage_;
    std::shared_ptr<NSImage> image_;
    bool isBroken_ = false;
    bool formatIssue_ = false;
    std::optional<std::string> originalFormat_;
    bool flagDelete_ = false;
    bool flagConvert_ = false;
};

// The records of one intake, in the order they were taken in.
using ZKVDataList = std::vector<std::shared_ptr<ZKVData>>;
