// Where a conversion run writes its photos.
//
//     std::vector<std::shared_ptr<NSURL>> outputs = zkv::outputURLs(*folder, records);
#pragma once

#include "Core/Classes/ZKVData.h"
#include "platform/foundation/NSURL.h"

#include <memory>
#include <vector>

namespace zkv {

// Every record's output file in the folder: its file name, "." and its format. A name already taken
// by an earlier record of the run gets " 2", " 3", … before the format, so no photo replaces another.
std::vector<std::shared_ptr<NSURL>> outputURLs(const NSURL& folder, const ZKVDataList& records);

} // namespace zkv
