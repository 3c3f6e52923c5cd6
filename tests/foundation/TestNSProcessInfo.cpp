/*
 * Checks that isOperatingSystemAtLeastVersion compares major, then minor, then patch, using a
 * version set through setOperatingSystemVersion.
 */
#include "platform/foundation/NSProcessInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(NSProcessInfoTest, VersionTestComparesMajorThenMinorThenPatch) {
    auto info = NSProcessInfo::processInfo();
    // Before any override the reported version already satisfies 10.12.0.
    EXPECT_TRUE(info->isOperatingSystemAtLeastVersion({10, 12, 0}));
    info->setOperatingSystemVersion({10, 11, 6});
    // Against 10.11.6: 10.2.9 passes because minor 2 is below 11, whatever its patch; 9.99.99
    // passes because the major version is lower.
    const std::pair<NSOperatingSystemVersion, bool> cases[] = {
        {{10, 12, 0}, false}, {{10, 11, 6}, true}, {{10, 11, 7}, false},
        {{10, 2, 9}, true},   {{9, 99, 99}, true}, {{11, 0, 0}, false},
    };
    for (const auto& [version, atLeast] : cases) {
        EXPECT_EQ(info->isOperatingSystemAtLeastVersion(version), atLeast)
            << version.majorVersion << "." << version.minorVersion << "." << version.patchVersion;
    }
    // Ends on a version that again satisfies the {10, 12, 0} check made before the override.
    info->setOperatingSystemVersion({10, 15, 0});
}

} // namespace
