// The temporary thumbnail files that processing writes for HEIC photos belong to the records that
// name them: once a screen lets its records go, their files go too, so the temporary folder does
// not fill up run after run.
#pragma once

#include "Core/Classes/ZKVData.h"

namespace zkv {

// Removes each record's thumbnail file; a record without one, or a file already gone, is passed by.
void removeThumbnailFiles(const ZKVDataList& records);

} // namespace zkv
