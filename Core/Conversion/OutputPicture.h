// The picture a conversion writes for one record, and the steps it is made of.
//
//     zkv::OutputPicture picture = zkv::outputPicture(record, cancelled);
//     if (picture.image) { ... write it while picture.memory is held ... }
#pragma once

#include "Core/Classes/ZKVData.h"
#include "decoding/HEVCDecodedData.h"
#include "platform/foundation/MemoryBudget.h"
#include "platform/imageio/NSImage.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace zkv {

// The picture to write, and the share of the memory budget that making and writing it holds.
struct OutputPicture {
    std::shared_ptr<NSImage> image; // nil: none, and `failure` says why (unless cancelled)
    std::string failure;
    std::optional<MemoryBudget::Hold> memory;
    bool cancelled = false; // the run was cancelled while the photo waited for memory
};

// A JPEG or PNG source as it is, a HEIC photo decoded whole and redrawn at half its size in points (its
// full size in pixels). A photo waits for its working memory before it is decoded, so a batch of large
// photos takes turns instead of exhausting memory. Runs on any thread.
OutputPicture outputPicture(const ZKVData& record, const std::atomic<bool>& cancelled);

// The steps of a HEIC photo's picture, in the order outputPicture takes them (the redraw is
// redrawnAtHalfSize). Each gives nil when it gives nothing, with `failure` set to why.

// The decoder object of the file at path.
std::shared_ptr<HEVCDecodedData> openPhoto(const std::string& path, std::string& failure);
// The photo's share of the process's memory budget, waited for; none when `cancelled` rose meanwhile.
std::optional<MemoryBudget::Hold> holdWorkingMemory(const HEVCDecodedData& photo,
                                                    const std::atomic<bool>& cancelled);
// The whole picture, upright, at its size in pixels; the photo then holds no pixels.
std::shared_ptr<NSImage> wholePicture(const std::shared_ptr<HEVCDecodedData>& photo, std::string& failure);

} // namespace zkv
