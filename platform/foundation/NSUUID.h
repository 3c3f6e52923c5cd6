// A random universally unique identifier (version 4), as used for names of temporary files.
#pragma once

#include "platform/foundation/NSObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class NSUUID final : public NSObject {
public:
    // A new identifier from the operating system's random source.
    static std::shared_ptr<NSUUID> UUID();

    // 36 characters: upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by "-".
    std::string UUIDString() const;

private:
    friend class NSObject;
    explicit NSUUID(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

    std::array<std::uint8_t, 16> bytes_;
};
