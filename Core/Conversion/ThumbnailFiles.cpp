/*
 * Deletes the temporary thumbnail files that the given records name.
 */
#include "Core/Conversion/ThumbnailFiles.h"

#include <filesystem>
#include <system_error>

namespace zkv {

void removeThumbnailFiles(const ZKVDataList& records) {
    for (const std::shared_ptr<ZKVData>& record : records) {
        if (record->thumb() && record->thumb()->isFileURL()) {
            // With an error_code, a missing or undeletable file is passed by instead of throwing
            // and stopping the loop.
            std::error_code ignored;
            std::filesystem::remove(record->thumb()->path(), ignored);
        }
    }
}

} // namespace zkv
