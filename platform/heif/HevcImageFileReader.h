// Reads HEIF files (HEIC photos): initialize parses the root meta box into memory and keeps the
// file open; item data is read from the file when asked for. Each reader owns its file and state,
// so readers on different threads work independently; the queries of one reader are const and
// may also run on several threads at once.
//
//     HevcImageFileReader reader;
//     reader.initialize("photo.heic");
//     const auto context = reader.fileProperties().rootLevelMetaBoxProperties.contextId;
#pragma once

#include "platform/heif/ImageFileReaderInterface.h"

#include <memory>

namespace zkv::heif {
struct DecoderConfiguration;
struct ParsedFile;
class FileSource;
} // namespace zkv::heif

class HevcImageFileReader final : public ImageFileReaderInterface {
public:
    // The contextId of the root-level meta box; every other context id is refused. It is not 0,
    // so that a default MetaBoxProperties names no context.
    static constexpr std::uint32_t rootMetaContextId = 1;

    HevcImageFileReader();
    ~HevcImageFileReader() override;
    HevcImageFileReader(const HevcImageFileReader&) = delete;
    HevcImageFileReader& operator=(const HevcImageFileReader&) = delete;

    void initialize(const std::string& fileName) override;
    const FileProperties& fileProperties() const override;
    void itemsOfType(std::uint32_t contextId, const std::string& itemType, IdVector& itemIds) const override;
    void referencesTo(std::uint32_t contextId, std::uint32_t toItemId, const std::string& referenceType,
                      IdVector& fromItemIds) const override;
    void itemPayload(std::uint32_t contextId, std::uint32_t itemId, DataVector& data) const override;
    GridLayout gridOf(std::uint32_t contextId, std::uint32_t itemId) const override;
    void decodableItemData(std::uint32_t contextId, std::uint32_t itemId, std::uint32_t configurationItemId,
                           DataVector& data) const override;

private:
    void requireContext(std::uint32_t contextId) const;
    // The type of an item the file has; throws for an unknown item (0 included).
    const std::string& itemType(std::uint32_t contextId, std::uint32_t itemId) const;
    void requireUnprotected(std::uint32_t contextId, std::uint32_t itemId) const;
    // The decoder configuration of a coded item of the given family (HEVC or AVC).
    const zkv::heif::DecoderConfiguration& codedConfiguration(std::uint32_t contextId, std::uint32_t itemId,
                                                              bool hevc) const;

    std::unique_ptr<zkv::heif::FileSource> source_;
    std::unique_ptr<zkv::heif::ParsedFile> parsed_;
    FileProperties properties_;
};
