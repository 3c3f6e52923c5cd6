/*
 * Tests the Qt dialog behind NSOpenPanel. The panel's title, file mode, read-only option and name
 * filters reach the QFileDialog, the chosen files or folder come back as URLs, and cancelling or
 * losing the parent window gives a cancelled, empty panel. answer is set up before runModal. Once
 * the dialog is active, it records the dialog's settings in seen_ and then selects the given names
 * and accepts, or rejects when no names are given. Static helpers build filters that match
 * extensions in any letter case.
 */
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/qt/QtOpenPanelPresenter.h"
#include "tests/TemporaryFolder.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <QFileDialog>
#include <QPointer>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each test gets a temporary folder holding an empty "out" folder, three HEIC files whose
// extensions differ in case, and a text file.
class QtOpenPanelTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_ / "out");
        for (const char* name : {"IMG_1.heic", "IMG_2.HEIC", "IMG_3.heic", "note.txt"}) {
            std::ofstream(folder_ / name) << "x";
        }
    }

    // Once the dialog is open: records its set-up, then selects `names` and accepts, or cancels.
    void answer(std::vector<QString> names) {
        zkv::test::whenModal([this, names] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return false;
            }
            seen_ =
                Seen{dialog->windowTitle(), dialog->testOption(QFileDialog::DontUseNativeDialog),
                     dialog->fileMode(), dialog->testOption(QFileDialog::ReadOnly), dialog->nameFilters()};
            // No names stands for Cancel.
            if (names.empty()) {
                dialog->reject();
                return true;
            }
            // The first name decides whether the answer picks a folder or picks files.
            fs::path first = folder_ / names[0].toStdString();
            if (fs::is_directory(first)) {
                // A folder dialog chooses the folder it shows when nothing is typed.
                dialog->setDirectory(QString::fromStdString(first.string()));
            } else {
                dialog->setDirectory(QString::fromStdString(folder_.path().string()));
                QStringList quoted;
                for (const QString& name : names) {
                    // Each name is quoted, and the names are joined with spaces, so one selectFile
                    // call carries several files.
                    quoted << "\"" + name + "\"";
                }
                dialog->selectFile(quoted.join(' '));
            }
            // The Open button's slot, which checks the choice as a press would.
            QMetaObject::invokeMethod(dialog, "accept");
            return true;
        });
    }

    struct Seen {
        QString title;
        bool desktopDialogRefused = false;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool readOnly = false;
        QStringList filters;
    };

    const zkv::test::TemporaryFolder folder_{"dialog"};
    Seen seen_;
};

TEST_F(QtOpenPanelTest, ChoosesSeveralFilesOfTheAllowedType) {
    auto panel = NSOpenPanel::openPanel();
    panel->setTitle("Select HEIC files");
    panel->setCanChooseDirectories(false);
    panel->setCanCreateDirectories(false);
    panel->setAllowsMultipleSelection(true);
    panel->setAllowedFileTypes({"heic"});
    // The names are given out of order and with both cases; the URLs are sorted before they are
    // compared, because their order is not part of the check.
    answer({"IMG_2.HEIC", "IMG_1.heic"});
    ASSERT_EQ(panel->runModal(), NSModalResponseOK);
    EXPECT_EQ(seen_.title, "Select HEIC files");
    EXPECT_FALSE(seen_.desktopDialogRefused) << "the desktop's own dialog where it has one";
    EXPECT_EQ(seen_.mode, QFileDialog::ExistingFiles);
    EXPECT_TRUE(seen_.readOnly);
    // The any-case pattern is what lets IMG_2.HEIC pass a filter for heic.
    EXPECT_EQ(seen_.filters, QStringList{"HEIC photos (*.[hH][eE][iI][cC])"});
    ASSERT_EQ(panel->URLs().size(), 2u);
    std::vector<std::string> names{panel->URLs()[0]->lastPathComponent(),
                                   panel->URLs()[1]->lastPathComponent()};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"IMG_1.heic", "IMG_2.HEIC"}));
}

TEST_F(QtOpenPanelTest, CancelGivesNothing) {
    auto panel = NSOpenPanel::openPanel();
    panel->setAllowsMultipleSelection(true);
    answer({});
    EXPECT_EQ(panel->runModal(), NSModalResponseCancel);
    EXPECT_TRUE(panel->URLs().empty());
}

TEST_F(QtOpenPanelTest, AFolderPanelChoosesOneFolder) {
    auto panel = NSOpenPanel::openPanel();
    panel->setTitle("Select a folder to watch for videos");
    panel->setCanChooseDirectories(true);
    panel->setCanChooseFiles(false);
    panel->setAllowsMultipleSelection(false);
    panel->setCanCreateDirectories(true);
    answer({"out"});
    ASSERT_EQ(panel->runModal(), NSModalResponseOK);
    EXPECT_EQ(seen_.mode, QFileDialog::Directory);
    // ReadOnly follows setCanCreateDirectories: it was true above, where creating was off, and it
    // is false here.
    EXPECT_FALSE(seen_.readOnly);
    ASSERT_TRUE(panel->URL());
    EXPECT_EQ(panel->URL()->path(), (folder_ / "out").string());
}

// The dialog is a child of the active window; a window that goes while the dialog is open takes
// the dialog with it, and the panel counts as cancelled.
TEST_F(QtOpenPanelTest, AWindowThatGoesWhileItsDialogIsOpenCancelsIt) {
    // A bare widget with no owner; the modal callback deletes it while the dialog is still open.
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_EQ(QApplication::activeWindow(), window);
    QPointer<QWidget> parent;
    zkv::test::whenModal([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return false;
        }
        parent = dialog->parentWidget();
        delete window;
        return true;
    });
    auto panel = NSOpenPanel::openPanel();
    panel->setAllowedFileTypes({"heic"});
    EXPECT_EQ(panel->runModal(), NSModalResponseCancel);
    EXPECT_TRUE(panel->URLs().empty());
    // A QPointer becomes null when its widget is destroyed, so a null parent shows the dialog
    // belonged to the deleted window.
    EXPECT_TRUE(parent.isNull()) << "the dialog was the window's";
}

TEST(QtOpenPanelPresenter, FiltersAreNamedForPeople) {
    auto panel = NSOpenPanel::openPanel();
    panel->setAllowedFileTypes({"heic", "mp4"});
    EXPECT_EQ(zkv::qt::QtOpenPanelPresenter::nameFilters(*panel),
              QStringList{"HEIC photos, MP4 files (*.[hH][eE][iI][cC] *.[mM][pP]4)"});
    EXPECT_EQ(zkv::qt::QtOpenPanelPresenter::kindName("HEIC"), "HEIC photos");
    EXPECT_EQ(zkv::qt::QtOpenPanelPresenter::kindName("png"), "PNG photos");
    panel->setCanChooseFiles(false);
    // A panel that cannot choose files gets no filters at all.
    EXPECT_TRUE(zkv::qt::QtOpenPanelPresenter::nameFilters(*panel).isEmpty()) << "a folder panel";
}

TEST(QtOpenPanelPresenter, PatternsMatchAnyLetterCase) {
    EXPECT_EQ(zkv::qt::QtOpenPanelPresenter::anyCasePattern("heic"), "*.[hH][eE][iI][cC]");
    EXPECT_EQ(zkv::qt::QtOpenPanelPresenter::anyCasePattern("mp4"), "*.[mM][pP]4");
    // Each letter becomes a bracket holding both of its cases, and a wildcard gets brackets of its
    // own so it only matches itself; digits stay as they are.
    EXPECT_EQ(zkv::qt::QtOpenPanelPresenter::anyCasePattern("a*b"), "*.[aA][*][bB]");
}

} // namespace
