/*
 * Reports a fixed system version and compares versions as tuples, major first, then minor, then
 * patch.
 */
#include "platform/appkit/NSProcessInfo.h"

#include <tuple>

std::shared_ptr<NSProcessInfo> NSProcessInfo::processInfo() {
    static const std::shared_ptr<NSProcessInfo> info(new NSProcessInfo());
    return info;
}

NSOperatingSystemVersion NSProcessInfo::operatingSystemVersion() const {
    return NSOperatingSystemVersion{14, 0, 0};
}

bool NSProcessInfo::isOperatingSystemAtLeastVersion(NSOperatingSystemVersion version) const {
    NSOperatingSystemVersion running = operatingSystemVersion();
    // Lexicographic: 14.0.0 is at least 13.5.9 and at least 14.0.0, but not at least 14.0.1.
    return std::tie(running.majorVersion, running.minorVersion, running.patchVersion) >=
           std::tie(version.majorVersion, version.minorVersion, version.patchVersion);
}
