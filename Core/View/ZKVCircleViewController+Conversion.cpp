#include "Core/Conversion/HalfSizeRedraw.h"
#include "Core/Conversion/ImageWriter.h"
#include "Core/View/ZKVCircleViewController.h"
#include "decoding/HEVCDecodedData.h"
#include "decoding/convertToNSImage.h"
#include "platform/foundation/MemoryBudget.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <set>

namespace {

// Every record's output file in the folder: its file name, "." and its format. A name already taken
// by an earlier record of the run gets " 2", " 3", … before the format, so no photo replaces another.
std::vector<std::shared_ptr<NSURL>> outputURLs(const NSURL& folder, const ZKVDataList& records) {
    std::vector<std::shared_ptr<NSURL>> outputs;
    std::set<std::string> taken;
    for (const std::shared_ptr<ZKVData>& record : records) {
        const std::string name = record->fileName().value_or("");
        const std::string format = record->format().value_or("jpeg");
        std::string stem = name;
        for (int copy = 2; !taken.insert(stem + "." + format).second; ++copy) {
            stem = name + " " + std::to_string(copy);
        }
        outputs.push_back(folder.URLByAppendingPathComponent(stem)->URLByAppendingPathExtension(format));
    }
    return outputs;
}

// The picture to write, and the share of the memory budget that making and writing it holds.
struct OutputPicture {
    std::shared_ptr<NSImage> image; // nil: none, and `failure` says why (unless cancelled)
    std::string failure;
    std::optional<zkv::MemoryBudget::Hold> memory;
    bool cancelled = false; // the run was cancelled while the photo waited for memory
};

// A JPEG or PNG source as it is, a HEIC photo decoded whole and redrawn at half its size in points (its
// full size in pixels). A photo waits for its working memory before it is decoded, so a batch of large
// photos takes turns instead of exhausting memory.
OutputPicture outputPicture(const ZKVData& record, const std::atomic<bool>& cancelled) {
    OutputPicture out;
    const std::string path = record.filePath() ? record.filePath()->path() : std::string();
    if (record.formatIssue()) {
        out.image = path.empty() ? nullptr : NSImage::initWithContentsOfFile(path);
        out.failure = out.image ? "" : "the file could not be loaded";
        return out;
    }
    std::string failure = "the photo has no path";
    std::shared_ptr<HEVCDecodedData> photo =
        path.empty() ? nullptr : HEVCDecodedData::initWithPath(path, &failure);
    if (photo == nullptr) {
        out.failure = failure;
        return out;
    }
    out.memory = zkv::MemoryBudget::processWide().acquire(photo->estimatedWorkingBytes(),
                                                          [&cancelled] { return cancelled.load(); });
    if (!out.memory) {
        out.cancelled = true;
        return out;
    }
    std::shared_ptr<NSImage> whole = convertToNSImage::fromHEVCDecodedData(photo);
    if (whole == nullptr) {
        out.failure =
            photo->failureReason().empty() ? "the photo could not be decoded" : photo->failureReason();
        return out;
    }
    out.image = zkv::redrawnAtHalfSize(*whole);
    return out;
}

// What the exception being handled tells of why a photo failed.
std::string thrownReason() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "there was not enough memory";
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "it failed";
    }
}

} // namespace

void ZKVCircleViewController::startConverting(const std::shared_ptr<NSURL>& folder) {
    ZKVDataList records = imagesData().value_or(ZKVDataList{});
    // Decided here, for the whole run, so that two photos of one name never share a file.
    std::vector<std::shared_ptr<NSURL>> outputs = outputURLs(*folder, records);
    notConverted_ = 0;
    startRun(records.size(), [outputs, records](ZKVCircleViewController& screen, std::size_t chunk) {
        screen.convertChunk(outputs, records, chunk);
    });
    dispatch_group_notify(bgDecodeTask_, dispatch_get_main_queue(),
                          [screen = sharedAs<ZKVCircleViewController>()] { screen->conversionFinished(); });
}

void ZKVCircleViewController::convertChunk(const std::vector<std::shared_ptr<NSURL>>& outputs,
                                           const ZKVDataList& records, std::size_t chunkIndex) {
    const auto [first, last] = chunkBounds(records.size(), chunkIndex);
    for (std::size_t i = first; i < last; ++i) {
        if (isCancelled_) {
            continue;
        }
        const ZKVData& record = *records[i];
        try {
            const OutputPicture picture = outputPicture(record, isCancelled_);
            if (picture.cancelled) {
                continue;
            }
            if (picture.image == nullptr) {
                reportNotConverted(record, picture.failure);
                continue;
            }
            const NSBitmapImageFileType type =
                record.format() == "png" ? NSBitmapImageFileTypePNG : NSBitmapImageFileTypeJPEG;
            std::shared_ptr<NSError> error;
            if (!zkv::saveImage(*picture.image, *outputs[i], NSDataWritingAtomic, type, &error)) {
                reportNotConverted(record, error ? error->localizedDescription() : "it could not be written");
            }
        } catch (...) {
            // Out of memory, or any other failure of this photo's own: it fails alone, the others go on.
            reportNotConverted(record, thrownReason());
        }
        tickOnMainQueue();
    }
}

void ZKVCircleViewController::reportNotConverted(const ZKVData& record, const std::string& reason) {
    const std::string name = record.filePath() ? record.filePath()->path() : record.fileName().value_or("");
    std::fprintf(stderr, "%s: not converted: %s\n", name.c_str(), reason.c_str());
    std::weak_ptr<ZKVCircleViewController> weakScreen = sharedAs<ZKVCircleViewController>();
    dispatch_async(dispatch_get_main_queue(), [weakScreen] {
        if (std::shared_ptr<ZKVCircleViewController> screen = weakScreen.lock()) {
            ++screen->notConverted_;
        }
    });
}

void ZKVCircleViewController::conversionFinished() {
    if (isCancelled_) {
        endRun(ZKVCircleLabelSets::drop);
        return;
    }
    if (notConverted_ == 0) {
        endRun(ZKVCircleLabelSets::finish);
        return;
    }
    const std::size_t total = imagesData() ? imagesData()->size() : 0;
    // Nothing written is not done: "Oops..." with "Go Back" when no photo came out, "DONE!" in the
    // orange of the broken states when some did.
    if (notConverted_ == total) {
        endRun(ZKVCircleLabelSets::broken);
    } else {
        endRun(ZKVCircleLabelSets::finish);
        prepareBrokenState();
    }
    // The plural word follows the total: "1 of 3 photos", "1 of 1 photo".
    descriptionLabel()->setStringValue(std::to_string(notConverted_) + " of " + std::to_string(total) +
                                       (total == 1 ? " photo" : " photos") + " could not be converted.");
}
