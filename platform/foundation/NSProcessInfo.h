// What the process knows about the system it runs on: here, the version of the platform
// interfaces it offers, for code that gates a feature on a system version.
#pragma once

#include "platform/foundation/NSObject.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <mutex>

struct NSOperatingSystemVersion {
    std::int64_t majorVersion = 0;
    std::int64_t minorVersion = 0;
    std::int64_t patchVersion = 0;

    friend auto operator<=>(const NSOperatingSystemVersion&, const NSOperatingSystemVersion&) = default;
};

class NSProcessInfo final : public NSObject {
public:
    static std::shared_ptr<NSProcessInfo> processInfo();

    // The system version these platform interfaces stand for: 10.15.0, so every feature the
    // application gates on 10.12 is there.
    NSOperatingSystemVersion operatingSystemVersion() const;
    bool isOperatingSystemAtLeastVersion(NSOperatingSystemVersion version) const {
        return operatingSystemVersion() >= version;
    }

    // For tests of the paths taken on older systems.
    void setOperatingSystemVersion(NSOperatingSystemVersion version);

private:
    friend class NSObject;
    NSProcessInfo() = default;

    mutable std::mutex mutex_;
    NSOperatingSystemVersion version_{10, 15, 0};
};
