/*
 * Checks the open panel's filtering and runModal, with a scripted presenter installed in place of
 * a real dialog. It also checks that the workspace hands only web addresses to a replaceable URL
 * opener. Each test gets a new folder holding a few files and a "pictures" folder. TearDown
 * removes the presenter so the next test starts with none.
 */
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSWorkspace.h"
#include "tests/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Chooses fixed paths, or cancels, and remembers the panel it ran.
class ScriptedDialog final : public zkv::OpenPanelPresenter {
public:
    // A choice of nullopt stands for the user cancelling.
    explicit ScriptedDialog(std::optional<std::vector<std::string>> choice) : choice_(std::move(choice)) {}
    // The title goes into a static so the test can read it after install has taken ownership of
    // the presenter.
    std::optional<std::vector<std::string>> run(const NSOpenPanel& panel) override {
        title = panel.title();
        return choice_;
    }
    // One value is shared by all instances and stays after they are destroyed.
    inline static std::string title;

private:
    std::optional<std::vector<std::string>> choice_;
};

class NSOpenPanelTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_ / "pictures");
        // The names cover an upper-case extension, a file whose whole name is "heic", and a double
        // extension that ends in zip.
        for (const char* name : {"a.heic", "B.HEIC", "c.jpg", "heic", "d.heic.zip"}) {
            std::ofstream(folder_ / name) << "x";
        }
    }
    // TearDown runs even after a failed assertion, so a presenter never carries over into the next
    // test.
    void TearDown() override { zkv::OpenPanelPresenter::install(nullptr); }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    // The folder is made before SetUp runs and removed with its contents after TearDown.
    const zkv::test::TemporaryFolder folder_{"panel"};
};

TEST_F(NSOpenPanelTest, AllowsFilesByExtensionInAnyCaseAndFoldersOnlyWhenAsked) {
    auto panel = NSOpenPanel::openPanel();
    panel->setAllowedFileTypes({"heic"});
    struct Case {
        const char* name;
        bool allowed;
    };
    // "heic" (no dot), "d.heic.zip" (the last extension is zip), the folder and the missing file
    // are all refused.
    const Case cases[] = {{"a.heic", true},      {"B.HEIC", true},    {"c.jpg", false},       {"heic", false},
                          {"d.heic.zip", false}, {"pictures", false}, {"missing.heic", false}};
    for (const Case& each : cases) {
        EXPECT_EQ(panel->allowsPath(path(each.name)), each.allowed) << each.name;
    }
    panel->setAllowedFileTypes({"HEIC"});
    EXPECT_TRUE(panel->allowsPath(path("a.heic"))) << "a type given in capitals";
    panel->setCanChooseDirectories(true);
    panel->setCanChooseFiles(false);
    EXPECT_TRUE(panel->allowsPath(path("pictures")));
    EXPECT_FALSE(panel->allowsPath(path("a.heic")));
}

TEST_F(NSOpenPanelTest, RunModalGivesTheAllowedChoicesInOrderOrCancel) {
    auto panel = NSOpenPanel::openPanel();
    panel->setTitle("Select HEIC files");
    panel->setAllowsMultipleSelection(true);
    panel->setAllowedFileTypes({"heic"});
    // With no presenter installed, runModal cancels without asking anyone.
    EXPECT_EQ(panel->runModal(), NSModalResponseCancel) << "no dialog installed";

    zkv::OpenPanelPresenter::install(std::make_unique<ScriptedDialog>(
        std::vector<std::string>{path("B.HEIC"), path("c.jpg"), path("a.heic")}));
    // c.jpg is dropped, the others keep the order they were chosen in, and URL() is the first of
    // them.
    ASSERT_EQ(panel->runModal(), NSModalResponseOK);
    EXPECT_EQ(ScriptedDialog::title, "Select HEIC files");
    ASSERT_EQ(panel->URLs().size(), 2u);
    EXPECT_EQ(panel->URLs()[0]->path(), path("B.HEIC"));
    EXPECT_EQ(panel->URLs()[1]->path(), path("a.heic"));
    EXPECT_EQ(panel->URL()->path(), path("B.HEIC"));

    panel->setAllowsMultipleSelection(false);
    // With multiple selection off, only one of the allowed choices is kept.
    ASSERT_EQ(panel->runModal(), NSModalResponseOK);
    EXPECT_EQ(panel->URLs().size(), 1u);

    zkv::OpenPanelPresenter::install(std::make_unique<ScriptedDialog>(std::nullopt));
    EXPECT_EQ(panel->runModal(), NSModalResponseCancel);
    EXPECT_TRUE(panel->URLs().empty());
    EXPECT_FALSE(panel->URL());

    zkv::OpenPanelPresenter::install(
        std::make_unique<ScriptedDialog>(std::vector<std::string>{path("c.jpg")}));
    EXPECT_EQ(panel->runModal(), NSModalResponseCancel);
}

// Only the http and https schemes, in any case, reach the opener. File and javascript addresses
// are refused, and so is null. Once the opener is removed, even a web address returns false.
TEST(NSWorkspace, OpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    NSWorkspace::setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto workspace = NSWorkspace::sharedWorkspace();
    EXPECT_TRUE(workspace->openURL(NSURL::URLWithString("https://example.com/qirvo")));
    EXPECT_TRUE(workspace->openURL(NSURL::URLWithString("HTTP://example.com/")));
    EXPECT_FALSE(workspace->openURL(NSURL::URLWithString("file:///usr/bin/xterm")));
    EXPECT_FALSE(workspace->openURL(NSURL::URLWithString("javascript:alert(1)")));
    EXPECT_FALSE(workspace->openURL(nullptr));
    EXPECT_EQ(opened.size(), 2u);
    NSWorkspace::setURLOpener(nullptr);
    EXPECT_FALSE(workspace->openURL(NSURL::URLWithString("https://example.com/")));
}

} // namespace
