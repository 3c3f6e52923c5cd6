#include "platform/appkit/nib/NSBundle.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(NSBundle, TheMainBundleIsTheResourcesFolderAboveTheProgramWhereverItRuns) {
    unsetenv("ZKV_RESOURCES_DIR");
    // Started from elsewhere: the folders between the program and the tree hold no resources/.
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(std::filesystem::path(NSBundle::mainBundle()->resourcePath()),
              std::filesystem::path(ZKV_SOURCE_DIR) / "resources");
}

} // namespace
