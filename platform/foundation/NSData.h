// An immutable run of bytes: a file's whole content, or bytes to be written to a file.
#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSRange.h"
#include "platform/foundation/NSURL.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // The whole content of the regular file at `path`; nil when it cannot be read.
    static std::shared_ptr<NSData> initWithContentsOfFile(const std::string& path);
    static std::shared_ptr<NSData> dataWithBytes(const void* bytes, std::size_t length);
    static std::shared_ptr<NSData> dataWithBytes(std::vector<std::uint8_t> bytes);

    std::size_t length() const { return bytes_.size(); }
    const std::uint8_t* bytes() const { return bytes_.data(); }

    // Copies the bytes of `range` into `buffer`; false, and nothing copied, when the range
    // reaches past the end.
    [[nodiscard]] bool getBytesRange(void* buffer, NSRange range) const;

    // Writes the bytes to the file URL; on failure returns false and, when `error` is given,
    // sets it to the reason.
    [[nodiscard]] bool writeToURLOptionsError(const NSURL& url, NSDataWritingOptions options,
                                              std::shared_ptr<NSError>* error = nullptr) const;

    bool isEqualToData(const NSData& other) const { return bytes_ == other.bytes_; }

private:
    explicit NSData(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::vector<std::uint8_t> bytes_;
};
