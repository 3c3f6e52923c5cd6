/*
 * Gives each record its output URL, keeping every name chosen so far in a set so that no two
 * records of one run get the same file.
 */
#include "Core/Conversion/OutputFiles.h"

#include "Core/Conversion/OutputFormat.h"

#include <set>
#include <string>

namespace zkv {

std::vector<std::shared_ptr<NSURL>> outputURLs(const NSURL& folder, const ZKVDataList& records) {
    std::vector<std::shared_ptr<NSURL>> outputs;
    std::set<std::string> taken;
    for (const std::shared_ptr<ZKVData>& record : records) {
        const std::string name = record->fileName().value_or("");
        const std::string format = extensionForFormat(record->format());
        std::string stem = name;
        // insert fails on a name already taken; three records "IMG" in jpeg give "IMG.jpeg", "IMG
        // 2.jpeg" and "IMG 3.jpeg", while "IMG" in png does not clash with them.
        for (int copy = 2; !taken.insert(stem + "." + format).second; ++copy) {
            stem = name + " " + std::to_string(copy);
        }
        outputs.push_back(folder.URLByAppendingPathComponent(stem)->URLByAppendingPathExtension(format));
    }
    return outputs;
}

} // namespace zkv
