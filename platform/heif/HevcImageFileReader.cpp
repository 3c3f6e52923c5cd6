/*
 * Serves queries from a FileSource and the ParsedFile built from it, both filled by initialize.
 * Each query first checks the context id and, through itemType, that the item exists, then answers
 * from the parsed tables. Payloads are read from the file only on demand. decodableItemData joins
 * a configuration item's parameter sets, an item's length-prefixed NAL units and the trailing SEI
 * units into one Annex-B stream. Only the root meta box is served, under context id
 * rootMetaContextId.
 */
#include "platform/heif/HevcImageFileReader.h"

#include "platform/heif/AnnexB.h"
#include "platform/heif/FileParser.h"
#include "platform/heif/FileSource.h"
#include "platform/heif/ImageGrid.h"
#include "platform/heif/ItemData.h"
#include "platform/heif/ParsedFile.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <utility>

using zkv::heif::ParsedFile;
using Exception = ImageFileReaderInterface::FileReaderException;
using Status = Exception::StatusCode;

namespace {

bool isHevc(const std::string& itemType) {
    return itemType == "hvc1" || itemType == "lhv1";
}
bool isCoded(const std::string& itemType) {
    return isHevc(itemType) || itemType == "avc1";
}

std::string itemText(std::uint32_t itemId) {
    return "item " + std::to_string(itemId);
}

// Thumbnails and auxiliary pictures (alpha, depth) point away with these; the picture's own
// coded items do not.
std::set<std::uint32_t> itemsWithThmbOrAuxl(const ParsedFile& parsed) {
    std::set<std::uint32_t> ids;
    for (const auto& reference : parsed.references) {
        if (reference.type == "thmb" || reference.type == "auxl") {
            ids.insert(reference.fromItemId);
        }
    }
    return ids;
}

// The item's first decoder configuration of its coding family: hvcC or lhvC for HEVC, avcC for AVC.
const zkv::heif::DecoderConfiguration* configurationOf(const ParsedFile& parsed, std::uint32_t itemId,
                                                       bool hevc) {
    const auto found = parsed.associations.find(itemId);
    if (found == parsed.associations.end()) {
        return nullptr;
    }
    for (const std::uint16_t index : found->second) {
        // The assert holds the rule that association indices are 1-based positions in properties,
        // so index 1 names properties[0].
        assert(index >= 1 && index <= parsed.properties.size());
        const auto& property = parsed.properties[index - 1];
        // For HEVC, hvcC or lhvC fits, whichever is listed first. A property of the right type
        // without a parsed configuration is passed over.
        const bool fits = hevc ? property.type == "hvcC" || property.type == "lhvC" : property.type == "avcC";
        if (property.configuration && fits) {
            return &*property.configuration;
        }
    }
    return nullptr;
}

} // namespace

HevcImageFileReader::HevcImageFileReader() = default;
HevcImageFileReader::~HevcImageFileReader() = default;

void HevcImageFileReader::initialize(const std::string& fileName) {
    // A failed initialize leaves the reader uninitialised, whatever it held before.
    parsed_.reset();
    source_.reset();
    auto source = std::make_unique<zkv::heif::FileSource>(fileName);
    // Parsing reads headers and the meta body through this source. Only after it succeeds are the
    // new source and parse stored in the members.
    auto parsed = std::make_unique<ParsedFile>(zkv::heif::parseFile(*source));
    properties_ = FileProperties{};
    properties_.rootLevelMetaBoxProperties.contextId = rootMetaContextId;
    properties_.primaryItemId = parsed->primaryItemId;
    source_ = std::move(source);
    parsed_ = std::move(parsed);
}

const FileProperties& HevcImageFileReader::fileProperties() const {
    requireContext(rootMetaContextId);
    return properties_;
}

void HevcImageFileReader::requireContext(std::uint32_t contextId) const {
    // parsed_ serves as the initialised flag, since it is set only at the end of a successful
    // initialize.
    if (!parsed_) {
        throw Exception(Status::Uninitialized, "reader not initialised");
    }
    if (contextId != rootMetaContextId) {
        throw Exception(Status::InvalidContextId, "unknown context id " + std::to_string(contextId));
    }
}

const std::string& HevcImageFileReader::itemType(std::uint32_t contextId, std::uint32_t itemId) const {
    requireContext(contextId);
    const auto found = parsed_->items.find(itemId);
    if (found == parsed_->items.end()) {
        throw Exception(Status::InvalidItemId, "unknown " + itemText(itemId));
    }
    return found->second.type;
}

void HevcImageFileReader::requireUnprotected(std::uint32_t contextId, std::uint32_t itemId) const {
    // Called only for its checks and exceptions; the returned type is not needed.
    itemType(contextId, itemId);
    if (parsed_->items.at(itemId).protectionIndex != 0) {
        throw Exception(Status::ProtectedItem, itemText(itemId) + " is protected");
    }
}

void HevcImageFileReader::itemsOfType(std::uint32_t contextId, const std::string& type,
                                      IdVector& itemIds) const {
    requireContext(contextId);
    itemIds.clear();
    const bool master = type == "master";
    const std::set<std::uint32_t> notMaster =
        master ? itemsWithThmbOrAuxl(*parsed_) : std::set<std::uint32_t>{};
    for (const auto& [id, info] : parsed_->items) {
        const bool wanted = master ? isCoded(info.type) && !notMaster.contains(id) : info.type == type;
        if (wanted) {
            itemIds.push_back(id);
        }
    }
}

void HevcImageFileReader::referencesTo(std::uint32_t contextId, std::uint32_t toItemId,
                                       const std::string& referenceType, IdVector& fromItemIds) const {
    // Checks that toItemId exists. A reference that names it several times still adds its source
    // once, since find stops at the first match.
    itemType(contextId, toItemId);
    fromItemIds.clear();
    for (const auto& reference : parsed_->references) {
        if (reference.type == referenceType &&
            std::ranges::find(reference.toItemIds, toItemId) != reference.toItemIds.end()) {
            fromItemIds.push_back(reference.fromItemId);
        }
    }
}

void HevcImageFileReader::itemPayload(std::uint32_t contextId, std::uint32_t itemId, DataVector& data) const {
    // A protected item throws here, before any bytes are read from the file.
    requireUnprotected(contextId, itemId);
    data = zkv::heif::readItemData(*parsed_, *source_, itemId);
}

GridLayout HevcImageFileReader::gridOf(std::uint32_t contextId, std::uint32_t itemId) const {
    if (itemType(contextId, itemId) != "grid") {
        throw Exception(Status::NotGridItem, itemText(itemId) + " is not a grid");
    }
    DataVector payload;
    itemPayload(contextId, itemId, payload);
    // parseImageGrid leaves tileItemIds empty. Every dimg reference from this grid appends its
    // targets in file order, so two such references are joined end to end.
    GridLayout layout = zkv::heif::parseImageGrid(payload);
    for (const auto& reference : parsed_->references) {
        if (reference.type == "dimg" && reference.fromItemId == itemId) {
            layout.tileItemIds.insert(layout.tileItemIds.end(), reference.toItemIds.begin(),
                                      reference.toItemIds.end());
        }
    }
    return layout;
}

const zkv::heif::DecoderConfiguration&
HevcImageFileReader::codedConfiguration(std::uint32_t contextId, std::uint32_t itemId, bool hevc) const {
    const std::string& type = itemType(contextId, itemId);
    // Refuses a non-coded type and a family mismatch alike: asking for HEVC on an avc1 item, or
    // AVC on an hvc1 item, both throw.
    if (!isCoded(type) || isHevc(type) != hevc) {
        throw Exception(Status::UnsupportedCodeType, itemText(itemId) + " of type '" + type +
                                                         "' is not coded with " + (hevc ? "HEVC" : "AVC"));
    }
    const auto* configuration = configurationOf(*parsed_, itemId, hevc);
    if (configuration == nullptr) {
        throw Exception(Status::MalformedFile, itemText(itemId) + " has no decoder configuration");
    }
    return *configuration;
}

void HevcImageFileReader::decodableItemData(std::uint32_t contextId, std::uint32_t itemId,
                                            std::uint32_t configurationItemId, DataVector& data) const {
    const std::string& type = itemType(contextId, itemId);
    if (!isCoded(type)) {
        throw Exception(Status::UnsupportedCodeType,
                        itemText(itemId) + " of type '" + type + "' is neither HEVC nor AVC");
    }
    // The parameter sets come from the configuration item; the item's data is framed as its own
    // record says, or as the configuration item's when it has none.
    const auto& shared = codedConfiguration(contextId, configurationItemId, isHevc(type));
    const auto* own = configurationOf(*parsed_, itemId, isHevc(type));
    // For example, an item whose own hvcC gives 2-byte lengths is split with 2 even if the
    // configuration item's record says 4. With no record of its own, it uses the 4.
    const unsigned nalLengthSize = (own != nullptr ? *own : shared).nalLengthSize;
    DataVector payload;
    itemPayload(contextId, itemId, payload);
    DataVector stream;
    // The order is what the decoder needs: parameter sets with start codes first, then the
    // picture's units, then the suffix SEI after the slices.
    for (const auto& parameterSet : shared.parameterSets) {
        zkv::heif::appendWithStartCode(parameterSet, stream);
    }
    zkv::heif::appendLengthPrefixedUnits(payload, nalLengthSize, stream);
    for (const auto& unit : shared.trailingUnits) {
        zkv::heif::appendWithStartCode(unit, stream);
    }
    data = std::move(stream);
}
