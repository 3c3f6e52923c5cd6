// The running process and system. The system answers as a current one (14.0), so every
// feature gated on an older release is on.
#pragma once

#include "platform/foundation/NSObject.h"

#include <cstdint>
#include <memory>

struct NSOperatingSystemVersion {
    std::int64_t majorVersion = 0;
    std::int64_t minorVersion = 0;
    std::int64_t patchVersion = 0;
};

class NSProcessInfo final : public NSObject {
public:
    static std::shared_ptr<NSProcessInfo> processInfo();

    NSOperatingSystemVersion operatingSystemVersion() const;
    bool isOperatingSystemAtLeastVersion(NSOperatingSystemVersion version) const;

private:
    NSProcessInfo() = default;
};
