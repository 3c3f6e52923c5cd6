/*
 * Builds one record's output picture. A non-HEIC source is loaded as it is; a HEIC photo is
 * opened, waits for its memory share, is decoded whole and is redrawn at half size. Each step
 * writes its reason to `failure` and stops the chain when it gives nothing.
 */
#include "Core/Conversion/OutputPicture.h"

#include "Core/Conversion/HalfSizeRedraw.h"
#include "decoding/convertToNSImage.h"

namespace zkv {

std::shared_ptr<HEVCDecodedData> openPhoto(const std::string& path, std::string& failure) {
    std::string reason = "the photo has no path";
    std::shared_ptr<HEVCDecodedData> photo =
        path.empty() ? nullptr : HEVCDecodedData::initWithPath(path, &reason);
    if (photo == nullptr) {
        failure = reason;
    }
    return photo;
}

std::optional<MemoryBudget::Hold> holdWorkingMemory(const HEVCDecodedData& photo,
                                                    const std::atomic<bool>& cancelled) {
    return MemoryBudget::processWide().acquire(photo.estimatedWorkingBytes(),
                                               [&cancelled] { return cancelled.load(); });
}

std::shared_ptr<NSImage> wholePicture(const std::shared_ptr<HEVCDecodedData>& photo, std::string& failure) {
    std::shared_ptr<NSImage> whole = convertToNSImage::fromHEVCDecodedData(photo);
    if (whole == nullptr) {
        failure = photo->failureReason().empty() ? "the photo could not be decoded" : photo->failureReason();
    }
    return whole;
}

OutputPicture outputPicture(const ZKVData& record, const std::atomic<bool>& cancelled) {
    OutputPicture out;
    const std::string path = record.filePath() ? record.filePath()->path() : std::string();
    // Processing sets formatIssue for every file that is not HEIC. Such a file is loaded from its
    // path with no memory hold, and one that will not load fails with a fixed reason.
    if (record.formatIssue()) {
        out.image = path.empty() ? nullptr : NSImage::initWithContentsOfFile(path);
        out.failure = out.image ? "" : "the file could not be loaded";
        return out;
    }
    std::shared_ptr<HEVCDecodedData> photo = openPhoto(path, out.failure);
    if (photo == nullptr) {
        return out;
    }
    // The hold stays in the result, so the memory remains reserved until the caller has written
    // the picture and drops it.
    out.memory = holdWorkingMemory(*photo, cancelled);
    if (!out.memory) {
        out.cancelled = true;
        return out;
    }
    std::shared_ptr<NSImage> whole = wholePicture(photo, out.failure);
    if (whole == nullptr) {
        return out;
    }
    out.image = redrawnAtHalfSize(*whole);
    return out;
}

} // namespace zkv
