/*
 * One shared instance made on first use; its version is read and replaced under a mutex, so a test
 * may change it from another thread.
 */
#include "platform/foundation/NSProcessInfo.h"

std::shared_ptr<NSProcessInfo> NSProcessInfo::processInfo() {
    static const auto shared = construct<NSProcessInfo>();
    return shared;
}

NSOperatingSystemVersion NSProcessInfo::operatingSystemVersion() const {
    std::lock_guard lock(mutex_);
    return version_;
}

void NSProcessInfo::setOperatingSystemVersion(NSOperatingSystemVersion version) {
    std::lock_guard lock(mutex_);
    version_ = version;
}
