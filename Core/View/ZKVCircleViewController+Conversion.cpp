#include "Core/Conversion/ImageWriter.h"
#include "Core/Conversion/OutputFiles.h"
#include "Core/Conversion/OutputFormat.h"
#include "Core/Conversion/OutputPicture.h"
#include "Core/Conversion/ThrownReason.h"
#include "Core/View/ZKVCircleViewController.h"

#include <cstdio>

void ZKVCircleViewController::startConverting(const std::shared_ptr<NSURL>& folder) {
    ZKVDataList records = imagesData().value_or(ZKVDataList{});
    // Decided here, for the whole run, so that two photos of one name never share a file.
    std::vector<std::shared_ptr<NSURL>> outputs = zkv::outputURLs(*folder, records);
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
            const zkv::OutputPicture picture = zkv::outputPicture(record, isCancelled_);
            if (picture.cancelled) {
                continue;
            }
            if (picture.image == nullptr) {
                reportNotConverted(record, picture.failure);
                continue;
            }
            const NSBitmapImageFileType type = zkv::fileTypeForFormat(record.format());
            std::shared_ptr<NSError> error;
            if (!zkv::saveImage(*picture.image, *outputs[i], NSDataWritingAtomic, type, &error)) {
                reportNotConverted(record, error ? error->localizedDescription() : "it could not be written");
            }
        } catch (...) {
            // Out of memory, or any other failure of this photo's own: it fails alone, the others go on.
            reportNotConverted(record, zkv::thrownReason());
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
