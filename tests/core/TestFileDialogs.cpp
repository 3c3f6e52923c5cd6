/*
 * Tests the app's open panels on real Qt file dialogs, answering each one from inside its modal
 * loop. The fixture fills a temporary folder, and `answer` builds a ModalAnswer that records what
 * the dialog showed in `seen` before running a test action on it. `choose` is one such action: it
 * selects files and presses Open. Each test makes its answer first, then calls `chooseFiles` or
 * `chooseOutputFolder`, then checks that the answer ran.
 */
#include "Core/Classes/FileDialogs.h"
#include "tests/TemporaryFolder.h"
#include "tests/core/ScreenTestSupport.h"

#include <QFileDialog>
#include <QToolButton>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The real Qt dialog of each open panel, answered from inside its modal loop.
class FileDialogsTest : public zkv::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        fs::create_directories(folder / "out");
        // The HEIC names mix upper and lower case for the case-blind filter, and a text file sits
        // beside them.
        for (const char* name : {"IMG_3.heic", "IMG_1.HEIC", "IMG_2.heic", "note.txt"}) {
            std::ofstream(folder / name) << "x";
        }
    }

    // What the dialog showed, and the paths it had chosen when it closed.
    struct Seen {
        QString title;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool readOnly = true;
        bool showsDirsOnly = false;
        bool sizeGrip = false;
        QStringList filters;
        QStringList chosen;
    };

    // Answers the dialog: `act` gets it once it is open (and may accept or reject it).
    zkv::test::ModalAnswer answer(std::function<void(QFileDialog&)> act) {
        return zkv::test::ModalAnswer([this, act](QDialog& shown) {
            auto* dialog = qobject_cast<QFileDialog*>(&shown);
            if (dialog == nullptr) {
                return false;
            }
            // Overwritten each time a dialog is answered; `chosen` stays empty unless an action
            // fills it.
            seen = Seen{dialog->windowTitle(),
                        dialog->fileMode(),
                        dialog->testOption(QFileDialog::ReadOnly),
                        dialog->testOption(QFileDialog::ShowDirsOnly),
                        dialog->isSizeGripEnabled(),
                        dialog->nameFilters(),
                        {}};
            // Runs inside the modal loop, so the action must accept or reject the dialog for the
            // call under test to return.
            act(*dialog);
            return true;
        });
    }
    // Selects the names in the test's folder and presses Open.
    std::function<void(QFileDialog&)> choose(QStringList names) {
        return [this, names](QFileDialog& dialog) {
            dialog.setDirectory(QString::fromStdString(folder.path().string()));
            QStringList quoted;
            for (const QString& name : names) {
                // Quoting each name and joining them with spaces is the dialog's text form for a
                // multiple selection.
                quoted << "\"" + name + "\"";
            }
            dialog.selectFile(quoted.join(' '));
            // Read before accepting, so the expected order is the dialog's own, which the first
            // test compares with the URLs `chooseFiles` returns.
            seen.chosen = dialog.selectedFiles();
            QMetaObject::invokeMethod(&dialog, "accept");
        };
    }

    const zkv::test::TemporaryFolder folder{"file-dialogs"};
    Seen seen;
};

TEST_F(FileDialogsTest, ChooseFilesGivesTheChosenFilesInTheDialogsOrder) {
    auto open = answer(choose({"IMG_3.heic", "IMG_1.HEIC", "IMG_2.heic"}));
    auto chosen = zkv::chooseFiles({"heic"});
    ASSERT_TRUE(open.answered());
    EXPECT_EQ(seen.title, "Select HEIC files");
    EXPECT_EQ(seen.mode, QFileDialog::ExistingFiles) << "several files, no folders";
    EXPECT_TRUE(seen.readOnly) << "no new folders";
    EXPECT_TRUE(seen.sizeGrip);
    EXPECT_EQ(seen.filters, QStringList{"HEIC photos (*.[hH][eE][iI][cC])"});
    ASSERT_TRUE(chosen.has_value());
    ASSERT_EQ(seen.chosen.size(), 3);
    std::vector<std::string> expected;
    for (const QString& path : seen.chosen) {
        expected.push_back(path.toStdString());
    }
    std::vector<std::string> paths;
    for (const std::shared_ptr<NSURL>& url : *chosen) {
        paths.push_back(url->path());
    }
    EXPECT_EQ(paths, expected);
}

TEST_F(FileDialogsTest, CancellingEitherDialogGivesNone) {
    {
        auto cancel = answer([](QFileDialog& dialog) { dialog.reject(); });
        EXPECT_FALSE(zkv::chooseFiles({"heic"}).has_value());
        EXPECT_TRUE(cancel.answered());
    }
    auto cancel = answer([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(zkv::chooseOutputFolder(), nullptr);
    EXPECT_TRUE(cancel.answered());
}

TEST_F(FileDialogsTest, TheFolderDialogChoosesOneFolderAndCanMakeANewOne) {
    bool canMakeFolder = false;
    auto open = answer([&](QFileDialog& dialog) {
        // Looks the tool button up by its object name; if no such child exists, `canMakeFolder`
        // stays false.
        auto* newFolder = dialog.findChild<QToolButton*>("newFolderButton");
        canMakeFolder = newFolder != nullptr && newFolder->isEnabled();
        dialog.setDirectory(QString::fromStdString((folder / "out").string()));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    std::shared_ptr<NSURL> chosen = zkv::chooseOutputFolder();
    ASSERT_TRUE(open.answered());
    EXPECT_EQ(seen.title, "Select a folder to watch for videos");
    EXPECT_EQ(seen.mode, QFileDialog::Directory);
    EXPECT_TRUE(seen.showsDirsOnly) << "only folders can be chosen";
    EXPECT_FALSE(seen.readOnly);
    EXPECT_TRUE(canMakeFolder) << "the dialog's New Folder button is on";
    EXPECT_TRUE(seen.sizeGrip);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->path(), (folder / "out").string());
}

} // namespace
