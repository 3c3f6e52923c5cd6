/*
 * Checks how NSBundle::resourceFolderOfProgram picks a program's resource folder inside a
 * throwaway prefix. A resources folder beside the program wins over share/<program name>, and with
 * neither folder present the answer is still bin/resources. Two more tests use the real build and
 * source folders. The built application's resources folder must hold every non-Markdown file of
 * the source resources folder, and the main bundle must follow ZKV_RESOURCES_DIR whatever the
 * working folder is.
 */
#include "platform/appkit/nib/NSBundle.h"
#include "tests/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary prefix with a bin folder, and the program asked about is
// prefix/bin/Viewer, a path that is never created as a file.
class ProgramFolders : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(prefix_ / "bin"); }

    fs::path make(const fs::path& folder) {
        fs::create_directories(prefix_ / folder);
        return prefix_ / folder;
    }
    std::string found() const {
        return NSBundle::resourceFolderOfProgram((prefix_ / "bin" / "Viewer").string());
    }

    const zkv::test::TemporaryFolder prefix_{"bundle-prefix"};
};

TEST_F(ProgramFolders, ResourcesBesideTheProgramComeBeforeAnInstallation) {
    fs::path beside = make("bin/resources");
    make("share/Viewer");
    EXPECT_EQ(found(), beside.string());
}

TEST_F(ProgramFolders, AnInstalledProgramFindsTheShareFolderOfItsName) {
    fs::path installed = make("share/Viewer");
    make("share/Other");
    EXPECT_EQ(found(), installed.string());
}

// Nothing is made beside the program here, so the expected answer is a folder that does not exist
// on disk.
TEST_F(ProgramFolders, WithNeitherTheBundleIsTheFolderBesideTheProgram) {
    make("share/Other");
    EXPECT_EQ(found(), (prefix_ / "bin" / "resources").string());
}

// The build puts the application's resources beside it, so a build made anywhere starts.
TEST(NSBundle, TheBuiltApplicationHasItsResourcesBesideIt) {
    fs::path folder = NSBundle::resourceFolderOfProgram(ZKV_BUILD_DIR "/app/HEICConverter");
    EXPECT_EQ(folder, fs::path(ZKV_BUILD_DIR) / "app" / "resources");
    for (const fs::directory_entry& source : fs::directory_iterator(fs::path(ZKV_SOURCE_DIR) / "resources")) {
        if (source.path().extension() != ".md") {
            EXPECT_TRUE(fs::is_regular_file(folder / source.path().filename())) << source.path().filename();
        }
    }
}

TEST(NSBundle, TheMainBundleIsTheConfiguredFolderWhereverTheProgramRuns) {
    // The variable is set and the working folder is moved to the root, so the answer cannot come
    // from a path relative to where the tests run.
    setenv("ZKV_RESOURCES_DIR", ZKV_SOURCE_DIR "/resources", 1);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(fs::path(NSBundle::mainBundle()->resourcePath()), fs::path(ZKV_SOURCE_DIR) / "resources");
    EXPECT_FALSE(NSBundle::mainBundle()->pathForResourceOfType("MainMenu", "nib").empty());
}

} // namespace
