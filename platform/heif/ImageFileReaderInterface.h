// The operations a HEIF image file reader offers: items, references, payloads and grids of one file.
#pragma once

#include "platform/heif/FileProperties.h"
#include "platform/heif/GridLayout.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class ImageFileReaderInterface {
public:
    using IdVector = std::vector<std::uint32_t>;
    using DataVector = std::vector<std::uint8_t>;

    // Every failure of a reader operation: a status code and a message naming what went wrong.
    class FileReaderException : public std::exception {
    public:
        enum class StatusCode {
            FileOpenError,       // the file cannot be opened (or is not a regular file)
            FileReadError,       // reading the open file failed
            MalformedFile,       // a box, item or record is damaged or breaks the format
            Uninitialized,       // no successful initialize yet
            InvalidContextId,    // the context id names no meta box of the file
            InvalidItemId,       // the file has no item of that id (0 included)
            ProtectedItem,       // the item is protected (its infe names a protection scheme)
            UnsupportedCodeType, // the item is not coded with HEVC or AVC, or not as the call needs
            NotGridItem,         // gridOf on an item that is not a "grid"
        };

        FileReaderException(StatusCode status, std::string message);
        StatusCode status() const { return status_; }
        const char* what() const noexcept override { return message_.c_str(); }

    private:
        StatusCode status_;
        std::string message_;
    };

    virtual ~ImageFileReaderInterface() = default;

    // Opens the file and parses its box structure; the file stays open for payload reads.
    virtual void initialize(const std::string& fileName) = 0;
    virtual const FileProperties& fileProperties() const = 0;

    // Ids of the items of a type, ascending. The virtual type "master" gives the coded items
    // ("hvc1", "lhv1", "avc1") that carry neither a "thmb" nor an "auxl" reference.
    virtual void itemsOfType(std::uint32_t contextId, const std::string& itemType,
                             IdVector& itemIds) const = 0;
    // Ids of the items whose reference of the type points to toItemId, in the file's order.
    virtual void referencesTo(std::uint32_t contextId, std::uint32_t toItemId,
                              const std::string& referenceType, IdVector& fromItemIds) const = 0;
    // The item's data as stored, its extents joined.
    virtual void itemPayload(std::uint32_t contextId, std::uint32_t itemId, DataVector& data) const = 0;
    virtual GridLayout gridOf(std::uint32_t contextId, std::uint32_t itemId) const = 0;
    // An Annex-B stream: the configuration item's parameter sets, then the item's NAL units, then the
    // configuration's suffix SEI units.
    virtual void decodableItemData(std::uint32_t contextId, std::uint32_t itemId,
                                   std::uint32_t configurationItemId, DataVector& data) const = 0;
};
