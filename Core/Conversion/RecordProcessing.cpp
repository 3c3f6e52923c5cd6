#include "Core/Conversion/RecordProcessing.h"

#include "Core/Classes/FileHeaderTable.h"
#include "Core/Conversion/ImageWriter.h"
#include "decoding/HEVCDecodedData.h"
#include "decoding/convertToNSImage.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSTemporaryDirectory.h"
#include "platform/foundation/NSUUID.h"

#include <cstdio>
#include <optional>
#include <string>

namespace zkv {
namespace {

bool isHEICGroup(FileFormat format) {
    switch (format) {
    case FileFormat::HEICFamily:
    case FileFormat::HEIC_1:
    case FileFormat::HEIC_2:
    case FileFormat::HEICSeq_1:
    case FileFormat::HEICSeq_2:
        return true;
    default:
        return false;
    }
}

// Writes the photo's thumbnail as JPEG to a new file in the temporary folder, named by a new UUID and
// the record's format; the record names that file even when none is written. Whether one was.
bool writeThumbnail(ZKVData& record, const std::string& path) {
    std::shared_ptr<HEVCDecodedData> photo = HEVCDecodedData::initWithPath(path);
    std::shared_ptr<NSURL> url = NSURL::fileURLWithPath(NSTemporaryDirectory())
                                     ->URLByAppendingPathComponent(NSUUID::UUID()->UUIDString())
                                     ->URLByAppendingPathExtension(record.format().value_or(""));
    record.setThumb(url);
    record.setHasImage(false);
    if (photo == nullptr) {
        return false;
    }
    std::shared_ptr<NSImage> thumb = convertToNSImage::thumb60x70FromHEVCDecodedData(photo);
    if (thumb == nullptr) {
        return false;
    }
    std::puts("Using Thumb!");
    return saveImage(*thumb, *url, NSDataWritingAtomic, NSBitmapImageFileTypeJPEG);
}

} // namespace

bool processRecord(ZKVData& record) {
    const std::string path = record.filePath() ? record.filePath()->path() : std::string();
    // The signatures need only the file's first bytes; a whole file of many gigabytes might not fit.
    std::shared_ptr<NSData> head =
        path.empty() ? nullptr : NSData::initWithFirstBytesOfFile(path, fileHeaderLength());
    std::optional<FileFormat> format;
    if (head != nullptr) {
        format = detectFormat(*head);
        if (isHEICGroup(*format)) {
            return writeThumbnail(record, path);
        }
    }
    record.setFormatIssue(true);
    if (format) {
        record.setOriginalFormat(std::string(rawValue(*format)));
    }
    record.setIsBroken(format != FileFormat::JPEG && format != FileFormat::PNG);
    return true;
}

void markUnreadable(ZKVData& record) {
    record.setThumb(nullptr);
    record.setHasImage(std::nullopt);
    record.setIsBroken(true);
    record.setFormatIssue(true);
    record.setOriginalFormat(std::nullopt);
}

} // namespace zkv
