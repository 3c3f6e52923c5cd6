// What initialize takes from a HEIF file's root meta box: items, their locations, references
// and properties. Item data itself stays in the file and is read on demand.
#pragma once

#include "platform/heif/DecoderConfiguration.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zkv::heif {

struct ItemInfo {
    std::string type; // empty for an entry of version 0 or 1
    std::uint16_t protectionIndex = 0;
};

struct Extent {
    std::uint64_t offset = 0;
    // 0 stands for "to the end of the file" (construction method 0) or of the idat box (method 1).
    std::uint64_t length = 0;
};

enum class ConstructionMethod : std::uint8_t { FileOffset = 0, IdatOffset = 1, ItemOffset = 2 };

struct ItemLocation {
    ConstructionMethod constructionMethod = ConstructionMethod::FileOffset;
    std::uint16_t dataReferenceIndex = 0;
    std::uint64_t baseOffset = 0;
    std::vector<Extent> extents;
};

struct ItemReference {
    std::string type;
    std::uint32_t fromItemId = 0;
    std::vector<std::uint32_t> toItemIds;
};

struct ItemProperty {
    std::string type;
    // Set for hvcC, lhvC and avcC; other properties are kept only by type.
    std::optional<DecoderConfiguration> configuration;
};

struct ParsedFile {
    std::uint32_t primaryItemId = 0;
    std::map<std::uint32_t, ItemInfo> items;
    std::map<std::uint32_t, ItemLocation> locations;
    // In the order of the item reference box.
    std::vector<ItemReference> references;
    // ipco's properties; associations hold 1-based indices into this list.
    std::vector<ItemProperty> properties;
    std::map<std::uint32_t, std::vector<std::uint16_t>> associations;
    std::vector<std::uint8_t> idat;
    // The data references of dinf, in order (iloc's data_reference_index 1 is the first): true where
    // the data is in this file.
    std::vector<bool> dataReferencesToThisFile;
};

} // namespace zkv::heif
