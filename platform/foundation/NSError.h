// Why an operation failed: the operating system's error number and a readable text.
#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>
#include <string>

class NSError final : public NSObject {
public:
    // An error with the errno value `code` and the text `description`.
    static std::shared_ptr<NSError> errorWithCode(int code, std::string description);

    int code() const { return code_; }
    const std::string& localizedDescription() const { return description_; }

private:
    friend class NSObject;
    NSError(int code, std::string description) : code_(code), description_(std::move(description)) {}

    int code_;
    std::string description_;
};
