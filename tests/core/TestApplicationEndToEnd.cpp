// The whole application as a user drives it: the main interface file, photos dropped on the
// window, the thumbnails screen, the format pop-up, the Convert button, the real folder dialog,
// the run, and back to the start.
#include "Core/View/ZKVThumbsViewController.h"
#include "tests/core/PipelineTestSupport.h"
#include "tests/core/ThumbsTestSupport.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QMimeData>
#include <QPushButton>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using zkv::test::currentScreen;

class ApplicationEndToEnd : public zkv::test::PipelineTest {
protected:
    QWidget& widget() { return zkv::test::widgetOf(*window()); }

    // A drag of the files entering the window, moving over the middle of the screen and dropped there.
    void dropOnWindow(const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        }
        data.setUrls(urls);
        const QPoint middle = zkv::test::widgetPoint(*window(), NSMakePoint(225, 290));
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(middle, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget(), &enter);
        QDragMoveEvent move(middle + QPoint(4, 4), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget(), &move);
        ASSERT_TRUE(move.isAccepted()) << "the window takes HEIC files";
        QDropEvent drop(QPointF(middle + QPoint(4, 4)), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget(), &drop);
        ASSERT_TRUE(drop.isAccepted());
    }

    // Waits until the router shows a T and the screen before it has faded out of the window.
    template <class T>
    std::shared_ptr<T> waitForScreenAfter(const std::shared_ptr<NSViewController>& before) {
        std::shared_ptr<T> shown;
        EXPECT_TRUE(zkv::test::pumpUntil(
            [&] {
                shown = currentScreen<T>();
                return shown && before->view()->superview() == nullptr;
            },
            std::chrono::seconds(60)));
        return shown;
    }

    // Drops the photos and waits for the thumbnails screen that processing leads to.
    std::shared_ptr<ZKVThumbsViewController> dropAndProcess(const std::vector<std::string>& paths) {
        dropOnWindow(paths);
        std::shared_ptr<ZKVThumbsViewController> thumbs = waitForScreenAfter<ZKVThumbsViewController>(screen);
        EXPECT_NE(thumbs, nullptr) << "processing led to the thumbnails";
        return thumbs;
    }

    // Chooses PNG in the format pop-up's menu, presses Convert and picks `out` in the folder dialog
    // by opening it there and pressing the dialog's Choose button.
    void convertInto(const ZKVThumbsViewController& thumbs, const fs::path& out) {
        std::vector<QString> seen;
        zkv::test::answerMenu(seen, "PNG");
        zkv::test::clickView(*thumbs.formatSelection());
        ASSERT_EQ(thumbs.formatSelection()->titleOfSelectedItem(), "PNG");
        zkv::test::ModalAnswer folderDialog([&out](QDialog& shown) {
            auto* dialog = qobject_cast<QFileDialog*>(&shown);
            if (dialog == nullptr) {
                return false;
            }
            dialog->setDirectory(QString::fromStdString(out.string()));
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            QPushButton* choose = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
            if (choose == nullptr) {
                return false;
            }
            choose->click();
            return true;
        });
        zkv::test::clickView(*thumbs.convertBtn());
        ASSERT_TRUE(folderDialog.answered()) << "the conversion asked for its folder";
    }

    // A HEIC photo of 8 x 8 tiles of 64 pixels: small, yet long enough to convert that a run of
    // sixty is far from its end when the cancel comes.
    static std::string largerPhoto(const std::string& name) {
        static const zkv::test::Bytes bytes = [] {
            zkv::fixtures::HeicSpec spec;
            spec.rows = 8;
            spec.columns = 8;
            spec.thumbnail = zkv::fixtures::Size{48, 48};
            return zkv::fixtures::writeHeic(spec);
        }();
        return writeFile(name, bytes);
    }

    // Drops sixty larger photos and waits for the first tick: the run cannot have ended then, its
    // completion waits behind the other ticks.
    void dropSixtyAndWaitForTheFirstTick() {
        std::vector<std::string> photos;
        for (int i = 0; i < 60; ++i) {
            photos.push_back(largerPhoto("in/IMG_" + std::to_string(1000 + i) + ".heic"));
        }
        dropOnWindow(photos);
        ASSERT_TRUE(zkv::dispatch::runMainQueueUntil([&] { return screen->progressHit() > 0; },
                                                     std::chrono::seconds(60)));
        ASSERT_TRUE(screen->isRunning());
    }

    // A fresh, empty output folder.
    static fs::path freshFolder(const std::string& name) {
        const fs::path out = folder() / name;
        fs::create_directories(out);
        return out;
    }

    static std::set<std::string> namesIn(const fs::path& out) {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // The written file is a whole PNG picture of the size.
    static void expectPng(const fs::path& file, int width, int height) {
        SCOPED_TRACE(file.filename().string());
        QImageReader reader(QString::fromStdString(file.string()));
        EXPECT_EQ(reader.format(), "png");
        QImage picture = reader.read();
        ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(picture.width(), width);
        EXPECT_EQ(picture.height(), height);
    }

    // The thumbnail files processing wrote for the records.
    static std::vector<fs::path> thumbnailFiles(const ZKVDataList& records) {
        std::vector<fs::path> files;
        for (const std::shared_ptr<ZKVData>& record : records) {
            if (record->thumb()) {
                files.emplace_back(record->thumb()->path());
            }
        }
        return files;
    }

    static std::size_t existing(const std::vector<fs::path>& files) {
        return static_cast<std::size_t>(
            std::count_if(files.begin(), files.end(), [](const fs::path& file) { return fs::exists(file); }));
    }

    // Presses the screen's button (its title shows what it does).
    static void pressBoxButton(const ZKVCircleViewController& circle, const std::string& title) {
        ASSERT_EQ(circle.boxButton()->title(), title);
        zkv::test::clickView(*circle.boxButton());
    }
};

TEST_F(ApplicationEndToEnd, DroppedPhotosAreConvertedIntoTheChosenFolderAndOkLeadsBackToDrop) {
    EXPECT_EQ(zkv::test::text(screen->headerLabel()), "DROP PHOTOS HERE");
    // Two HEIC photos of 128 x 128 pixels, and a JPEG photo under a HEIC name.
    const std::vector<std::string> photos{heicPhoto("in/IMG_0001.heic"), heicPhoto("in/IMG_0002.heic"),
                                          imageFile("in/photo.heic", NSBitmapImageFileTypeJPEG, 40, 30)};
    std::shared_ptr<ZKVThumbsViewController> thumbs = dropAndProcess(photos);
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(zkv::test::text(thumbs->quantityLabel()), "3 Photos");
    const std::vector<fs::path> thumbnails = thumbnailFiles(*thumbs->imagesData());
    EXPECT_EQ(thumbnails.size(), 2U);

    const fs::path out = freshFolder("out");
    convertInto(*thumbs, out);
    std::shared_ptr<ZKVCircleViewController> circle = currentScreen<ZKVCircleViewController>();
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(zkv::test::pumpUntil([&] { return zkv::test::text(circle->headerLabel()) == "DONE!"; },
                                     std::chrono::seconds(60)));
    EXPECT_EQ(zkv::test::text(circle->descriptionLabel()), "Successfully converted.");

    EXPECT_EQ(namesIn(out),
              (std::set<std::string>{"IMG_0001.heic.png", "IMG_0002.heic.png", "photo.heic.png"}));
    expectPng(out / "IMG_0001.heic.png", 128, 128);
    expectPng(out / "IMG_0002.heic.png", 128, 128);
    expectPng(out / "photo.heic.png", 40, 30);

    waitForScreenAfter<ZKVCircleViewController>(thumbs);
    EXPECT_EQ(existing(thumbnails), 2U) << "kept until the photos are let go";
    pressBoxButton(*circle, "Ok");
    EXPECT_EQ(zkv::test::text(circle->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_EQ(circle->boxButton()->title(), "or Select Files...");
    EXPECT_EQ(existing(thumbnails), 0U) << "Ok lets the photos go";
}

TEST_F(ApplicationEndToEnd, BackRemovesTheThumbnailFilesThatShowedUntilThen) {
    std::shared_ptr<ZKVThumbsViewController> thumbs =
        dropAndProcess({heicPhoto("in/IMG_0001.heic"), heicPhoto("in/IMG_0002.heic"),
                        imageFile("in/photo.heic", NSBitmapImageFileTypeJPEG, 40, 30)});
    ASSERT_NE(thumbs, nullptr);
    const std::vector<fs::path> thumbnails = thumbnailFiles(*thumbs->imagesData());
    ASSERT_EQ(thumbnails.size(), 2U);
    EXPECT_EQ(existing(thumbnails), 2U);
    for (std::int64_t item = 0; item < 3; ++item) {
        EXPECT_NE(zkv::test::itemAt(*thumbs, item)->imageView()->image(), nullptr) << item;
    }

    zkv::test::clickView(*thumbs->backBtn());
    EXPECT_EQ(existing(thumbnails), 0U);
    std::shared_ptr<ZKVCircleViewController> circle = waitForScreenAfter<ZKVCircleViewController>(thumbs);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(zkv::test::text(circle->headerLabel()), "DROP PHOTOS HERE");
}

TEST_F(ApplicationEndToEnd, CancellingProcessingRemovesTheThumbnailFilesWrittenSoFar) {
    ASSERT_NO_FATAL_FAILURE(dropSixtyAndWaitForTheFirstTick());
    pressBoxButton(*screen, "Cancel");
    ASSERT_TRUE(zkv::test::pumpUntil([&] { return !screen->isRunning(); }, std::chrono::seconds(60)));

    EXPECT_EQ(zkv::test::text(screen->headerLabel()), "DROP PHOTOS HERE");
    const std::vector<fs::path> thumbnails = thumbnailFiles(screen->imagesDataI());
    EXPECT_FALSE(thumbnails.empty()) << "photos that were processed before the cancel";
    EXPECT_EQ(existing(thumbnails), 0U);
}

TEST_F(ApplicationEndToEnd, ANewDropRemovesThePreviousPhotosThumbnailFiles) {
    const std::string gif = writeFile("in/anim.heic", zkv::test::Bytes{'G', 'I', 'F', '8', '9', 'a'});
    dropOnWindow({heicPhoto("in/IMG_0001.heic"), heicPhoto("in/IMG_0002.heic"), gif});
    ASSERT_TRUE(zkv::test::pumpUntil([&] { return !screen->isRunning(); }, std::chrono::seconds(60)));
    ASSERT_EQ(screen->boxButton()->title(), "Continue");
    const std::vector<fs::path> previous = thumbnailFiles(screen->imagesDataI());
    ASSERT_EQ(previous.size(), 2U);
    EXPECT_EQ(existing(previous), 2U);

    std::shared_ptr<ZKVThumbsViewController> thumbs = dropAndProcess({heicPhoto("in/IMG_0003.heic")});
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(existing(previous), 0U);
    EXPECT_EQ(existing(thumbnailFiles(*thumbs->imagesData())), 1U) << "the new photo's stays";
}

// A cancelled folder dialog keeps every photo, a deleted photo goes with its file, and the end of the
// application takes the files of the photos still shown.
TEST_F(ApplicationEndToEnd, DeletedPhotosAndTheApplicationsEndRemoveTheirThumbnailFiles) {
    std::shared_ptr<ZKVThumbsViewController> thumbs = dropAndProcess(
        {heicPhoto("in/IMG_0001.heic"), heicPhoto("in/IMG_0002.heic"), heicPhoto("in/IMG_0003.heic")});
    ASSERT_NE(thumbs, nullptr);
    const std::vector<fs::path> thumbnails = thumbnailFiles(*thumbs->imagesData());
    ASSERT_EQ(thumbnails.size(), 3U);

    {
        zkv::test::ModalAnswer cancel(zkv::test::ModalAnswer::cancel());
        zkv::test::clickView(*thumbs->convertBtn());
        ASSERT_TRUE(cancel.answered());
    }
    std::shared_ptr<ZKVThumbsViewController> again = currentScreen<ZKVThumbsViewController>();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, thumbs);
    EXPECT_EQ(existing(thumbnails), 3U) << "the same photos are shown again";

    again->colView()->setSelectionIndexPaths(zkv::test::indexPaths({1}));
    again->deleteFromCollection(nullptr);
    EXPECT_EQ(zkv::test::namesOf(again->imagesData()),
              (std::vector<std::string>{"IMG_0001.heic", "IMG_0003.heic"}));
    EXPECT_TRUE(fs::exists(thumbnails[0]));
    EXPECT_FALSE(fs::exists(thumbnails[1]));
    EXPECT_TRUE(fs::exists(thumbnails[2]));

    std::shared_ptr<NSApplicationDelegate> delegate = NSApplication::sharedApplication()->delegate();
    ASSERT_NE(delegate, nullptr) << "the main interface's application delegate";
    delegate->applicationWillTerminate(nullptr);
    EXPECT_EQ(existing(thumbnails), 0U);
}

// The run stops with the application: no task writes a thumbnail after the files were removed.
TEST_F(ApplicationEndToEnd, TheApplicationsEndDuringProcessingLeavesNoThumbnailFile) {
    ASSERT_NO_FATAL_FAILURE(dropSixtyAndWaitForTheFirstTick());
    NSApplication::sharedApplication()->delegate()->applicationWillTerminate(nullptr);

    const std::vector<fs::path> thumbnails = thumbnailFiles(screen->imagesDataI());
    EXPECT_FALSE(thumbnails.empty()) << "photos that were processed before the end";
    EXPECT_EQ(existing(thumbnails), 0U);
    // Were the run still going, its tasks would write more while the main queue runs on.
    ASSERT_TRUE(zkv::test::pumpUntil([&] { return !screen->isRunning(); }, std::chrono::seconds(60)));
    EXPECT_EQ(existing(thumbnailFiles(screen->imagesDataI())), 0U);
    EXPECT_EQ(zkv::test::text(screen->headerLabel()), "DROP PHOTOS HERE") << "the run ended cancelled";
}

TEST_F(ApplicationEndToEnd, CancellingAConversionMidwayEndsInDropWithOnlyWholeFiles) {
    std::vector<std::string> photos;
    for (int i = 0; i < 60; ++i) {
        photos.push_back(largerPhoto("in/IMG_" + std::to_string(1000 + i) + ".heic"));
    }
    std::shared_ptr<ZKVThumbsViewController> thumbs = dropAndProcess(photos);
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(zkv::test::text(thumbs->quantityLabel()), "60 Photos");

    const fs::path out = freshFolder("out");
    convertInto(*thumbs, out);
    std::shared_ptr<ZKVCircleViewController> circle = currentScreen<ZKVCircleViewController>();
    ASSERT_NE(circle, nullptr);
    // The folder dialog started the run inside the click; cancel before the main queue runs
    // again, so the run cannot end first however fast the machine converts.
    ASSERT_TRUE(circle->isRunning());
    // The screen lies over the one fading out, so the click reaches its button at once.
    pressBoxButton(*circle, "Cancel");
    ASSERT_TRUE(zkv::test::pumpUntil([&] { return !circle->isRunning(); }, std::chrono::seconds(60)));

    EXPECT_EQ(zkv::test::text(circle->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_EQ(circle->boxButton()->title(), "or Select Files...");
    // Whatever was written is whole and under its own name; nothing half-written is left.
    const std::set<std::string> names = namesIn(out);
    EXPECT_LT(names.size(), photos.size()) << "the run stopped before the end";
    for (const std::string& name : names) {
        ASSERT_TRUE(name.starts_with("IMG_1") && name.ends_with(".heic.png")) << name;
        expectPng(out / name, 512, 512);
    }
}

} // namespace
