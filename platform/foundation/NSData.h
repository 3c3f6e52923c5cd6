// An immutable run of bytes: a file's whole content, or bytes to be written to a file.
#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSRange.h"
#include "platform/foundation/NSURL.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum NSDataWritingOptions : unsigned {
    NSDataWritingNone = 0,
    // Write a temporary file in the destination folder, flush it, then rename it over the
    // destination: readers see the old file or the whole new one, and a failure leaves the old.
    NSDataWritingAtomic = 1,
};

class NSData final : public NSObject {
public:
    // The whole content of the regular file at `path`; nil when it cannot be read or does not fit in
    // memory.
    static std::shared_ptr<NSData> initWithContentsOfFile(const std::string& path);
    // At most the first `maxLength` bytes of the regular file at `path` (all of a shorter file); nil
    // when it cannot be read. Enough to recognise a file of any size by its first bytes.
    static std::shared_ptr<NSData> initWithFirstBytesOfFile(const std::string& path, std::size_t maxLength);
    static std::shared_ptr<NSData> dataWithBytes(std::vector<std::uint8_t> bytes);
    // Bytes that `make` gives from `source` (exactly `length` of them) the first time anyone reads them.
    // A reader that knows the source's class may take the source instead and skip the bytes: NSImage's
    // TIFFRepresentation goes back into a bitmap this way without copying every pixel twice.
    static std::shared_ptr<NSData> dataWithBytesMadeOnDemand(std::size_t length,
                                                             std::shared_ptr<NSObject> source,
                                                             std::function<std::vector<std::uint8_t>()> make);

    std::size_t length() const { return length_; }
    const std::uint8_t* bytes() const { return made().data(); }
    // What the bytes are made from; nil for bytes given as they are.
    const std::shared_ptr<NSObject>& source() const { return source_; }

    // Copies the bytes of `range` into `buffer`; false, and nothing copied, when the range
    // reaches past the end.
    [[nodiscard]] bool getBytesRange(void* buffer, NSRange range) const;

    // Writes the bytes to the file URL; on failure returns false and, when `error` is given,
    // sets it to the reason.
    [[nodiscard]] bool writeToURLOptionsError(const NSURL& url, NSDataWritingOptions options,
                                              std::shared_ptr<NSError>* error = nullptr) const;

    bool isEqualToData(const NSData& other) const { return made() == other.made(); }

private:
    friend class NSObject;
    explicit NSData(std::vector<std::uint8_t> bytes) : length_(bytes.size()), bytes_(std::move(bytes)) {}
    NSData(std::size_t length, std::shared_ptr<NSObject> source,
           std::function<std::vector<std::uint8_t>()> make)
        : length_(length), source_(std::move(source)), make_(std::move(make)) {}

    const std::vector<std::uint8_t>& made() const;

    std::size_t length_;
    std::shared_ptr<NSObject> source_;
    std::function<std::vector<std::uint8_t>()> make_;
    mutable std::once_flag madeOnce_;
    mutable std::vector<std::uint8_t> bytes_;
};
