/*
 * Tests the thumbnails screen shown over the application's window: the photo count, the format
 * pop-up and Convert button, the selection size it posts, deleting by a right press, Back, the
 * thumbnail menu's Convert, which picture each thumbnail shows, and the bottom bar over a scrolled
 * grid. Each test loads the main interface and shows the screen through showThumbs, which waits
 * for the fade to end. A conversion is stopped at its folder dialog, which cancelFolderDialog
 * rejects after noting what the conversion screen was given. The cancelled conversion then brings
 * back a new thumbnails screen holding those records.
 */
#include "tests/core/ThumbsTestSupport.h"

#include <QFileDialog>

namespace {

using zkv::test::clickItem;
using zkv::test::currentScreen;
using zkv::test::namesOf;

// The application's window with a thumbnails screen shown over its first screen, as processing
// shows it, with records made from real photo files.
class ZKVThumbsViewControllerTest : public zkv::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Every test starts from the application's window with its main interface, and the
        // thumbnails screen goes over it.
        loadMainInterface();
    }

    // Each call replaces `screen`, so the checks and the fade waits refer to the screen shown
    // last.
    std::shared_ptr<ZKVThumbsViewController> show(const ZKVDataList& records) {
        screen = zkv::test::showThumbs(records);
        return screen;
    }

    // Cancels the folder dialog that the conversion it starts opens, noting the records that the
    // conversion screen was given.
    zkv::test::ModalAnswer cancelFolderDialog() {
        // The callback runs while the folder dialog is open, when the router's current screen is
        // the conversion screen.
        return zkv::test::ModalAnswer([this](QDialog& dialog) {
            // With no conversion screen current, handedOver keeps its earlier value.
            if (auto converting = currentScreen<ZKVCircleViewController>()) {
                handedOver = converting->imagesData();
            }
            dialog.reject();
            return true;
        });
    }

    std::shared_ptr<ZKVThumbsViewController> screen;
    // Stays empty until a conversion screen is seen, so the comparison fails when no conversion
    // ran.
    std::optional<ZKVDataList> handedOver;
};

TEST_F(ZKVThumbsViewControllerTest, CountsItsPhotosWithOneWordForAnyNumber) {
    // The word stays "Photos" even for a single photo.
    EXPECT_EQ(zkv::test::text(show(zkv::test::heicRecords(1))->quantityLabel()), "1 Photos");
    EXPECT_EQ(zkv::test::text(show(zkv::test::heicRecords(12))->quantityLabel()), "12 Photos");
    EXPECT_EQ(screen->colView()->numberOfItemsInSection(0), 12);
}

TEST_F(ZKVThumbsViewControllerTest, OffersJPEGThenPNGAndTheChosenFormatGoesToEveryRecord) {
    // Each pass shows fresh records and starts at JPEG, so the JPEG pass also checks choosing the
    // entry already selected.
    for (const char* choice : {"PNG", "JPEG"}) {
        ZKVDataList records = zkv::test::heicRecords(3);
        show(records);
        std::shared_ptr<NSPopUpButton> formats = screen->formatSelection();
        EXPECT_EQ(formats->itemTitles(), (std::vector<std::string>{"JPEG", "PNG"}));
        EXPECT_EQ(formats->titleOfSelectedItem(), "JPEG");
        EXPECT_TRUE(formats->isEnabled());

        // Chosen in the pop-up's menu, then the Convert button pressed, as the user does.
        std::vector<QString> seen;
        // Armed before the click, because the pop-up's menu opens during the click and blocks
        // until it is answered.
        zkv::test::answerMenu(seen, choice);
        zkv::test::clickView(*formats);
        EXPECT_EQ(formats->titleOfSelectedItem(), choice);
        // Likewise armed before Convert is pressed, since the folder dialog opens inside that
        // click.
        auto cancel = cancelFolderDialog();
        zkv::test::clickView(*screen->convertBtn());
        ASSERT_TRUE(cancel.answered()) << "the conversion asked for its folder";
        EXPECT_EQ(handedOver, records) << "every record, in order";
        // The records hold the format in lower case, "png" or "jpeg".
        std::string expected = std::string(choice) == "PNG" ? "png" : "jpeg";
        for (const std::shared_ptr<ZKVData>& record : records) {
            EXPECT_EQ(record->format(), expected);
        }
        // The screen that comes back is a new instance holding the same records.
        auto back = currentScreen<ZKVThumbsViewController>();
        ASSERT_NE(back, nullptr) << "a cancelled dialog goes back to a new thumbnails screen";
        EXPECT_NE(back, screen);
        EXPECT_EQ(back->imagesData(), records);
        // The old screen has to leave the window before the next pass shows another screen over
        // it.
        ASSERT_TRUE(zkv::test::pumpUntil([&] { return screen->view()->superview() == nullptr; }));
    }
}

// The posted number is the size of the whole selection: 1 after the click, 2 after Command adds
// item 2, and 1 again after Command removes it.
TEST_F(ZKVThumbsViewControllerTest, PostsTheSizeOfTheWholeSelectionAfterEveryChange) {
    show(zkv::test::heicRecords(4));
    auto counts = zkv::test::SelectionCounts::observe();
    clickItem(*screen, 0);
    clickItem(*screen, 2, Qt::ControlModifier);
    clickItem(*screen, 2, Qt::ControlModifier);
    EXPECT_EQ(counts->counts, (std::vector<std::int64_t>{1, 2, 1}));
    EXPECT_EQ(screen->colView()->selectionIndexPaths(), zkv::test::indexPaths({0}));
}

TEST_F(ZKVThumbsViewControllerTest, DeletingWithNothingSelectedChangesNoRecordAndReloadsTheGrid) {
    ZKVDataList records = zkv::test::heicRecords(5);
    show(records);
    // Reloading the grid prints the index of each item it asks for, so stdout is captured around
    // the right press.
    testing::internal::CaptureStdout();
    clickItem(*screen, 3, Qt::NoModifier, Qt::RightButton);
    std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen->imagesData(), records);
    EXPECT_EQ(zkv::test::text(screen->quantityLabel()), "5 Photos");
    // Five records give the five indices 0 to 4, in order.
    EXPECT_EQ(lines, "0\n1\n2\n3\n4\n") << "each item asked for again, its index on a line of its own";
    for (const std::shared_ptr<ZKVData>& record : records) {
        EXPECT_FALSE(record->flagDelete());
    }
}

TEST_F(ZKVThumbsViewControllerTest, DeletingTheSelectedTwoOfFiveKeepsTheOthersInOrder) {
    show(zkv::test::heicRecords(5));
    clickItem(*screen, 1);
    clickItem(*screen, 3, Qt::ControlModifier);
    // Observing starts only after selecting, so only the notification from the delete is counted.
    auto counts = zkv::test::SelectionCounts::observe();
    clickItem(*screen, 3, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(namesOf(screen->imagesData()),
              (std::vector<std::string>{"IMG_0.heic", "IMG_2.heic", "IMG_4.heic"}));
    EXPECT_EQ(zkv::test::text(screen->quantityLabel()), "3 Photos");
    EXPECT_EQ(screen->colView()->numberOfItemsInSection(0), 3);
    // The item labels follow the new order, which shows that the grid was reloaded.
    for (std::int64_t index = 0; index < 3; ++index) {
        EXPECT_EQ(zkv::test::text(zkv::test::itemAt(*screen, index)->textField()),
                  namesOf(screen->imagesData())[static_cast<std::size_t>(index)]);
    }
    EXPECT_TRUE(screen->colView()->selectionIndexPaths().empty());
    EXPECT_EQ(counts->counts, std::vector<std::int64_t>{0}) << "the menus hear that nothing is selected now";
    // Deleting only some of the records leaves the same screen current.
    EXPECT_EQ(currentScreen<ZKVThumbsViewController>(), screen);
}

// Shift extends the selection to items 0 and 1. The right press on item 3, which is not selected,
// deletes those two and keeps item 3.
TEST_F(ZKVThumbsViewControllerTest, ARightPressOnAnUnselectedThumbnailDeletesTheSelectedOnes) {
    show(zkv::test::heicRecords(5));
    clickItem(*screen, 0);
    clickItem(*screen, 1, Qt::ShiftModifier);
    clickItem(*screen, 3, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(namesOf(screen->imagesData()),
              (std::vector<std::string>{"IMG_2.heic", "IMG_3.heic", "IMG_4.heic"}));
}

// Items 0 to 2 are all selected, so the delete empties the list. The screen keeps an empty list
// rather than none, and the conversion screen it goes to has no records at all.
TEST_F(ZKVThumbsViewControllerTest, DeletingEveryThumbnailGoesToAnEmptyConversionScreen) {
    show(zkv::test::heicRecords(3));
    clickItem(*screen, 0);
    clickItem(*screen, 2, Qt::ShiftModifier);
    clickItem(*screen, 1, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(zkv::test::text(screen->quantityLabel()), "0 Photos");
    EXPECT_TRUE(screen->imagesData().has_value() && screen->imagesData()->empty());
    auto empty = currentScreen<ZKVCircleViewController>();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->imagesData().has_value());
    EXPECT_EQ(zkv::test::text(empty->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_TRUE(zkv::test::pumpUntil([&] { return screen->view()->superview() == nullptr; }));
}

TEST_F(ZKVThumbsViewControllerTest, BackGoesToAnEmptyConversionScreen) {
    show(zkv::test::heicRecords(2));
    zkv::test::clickView(*screen->backBtn());
    auto empty = currentScreen<ZKVCircleViewController>();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->imagesData().has_value());
    EXPECT_EQ(zkv::test::text(empty->headerLabel()), "DROP PHOTOS HERE");
}

// Items 4 and 1 are selected in that order but are handed over in list order, records 1 then 4.
TEST_F(ZKVThumbsViewControllerTest, ConvertSelectedHandsOverTheSelectionInListOrder) {
    ZKVDataList records = zkv::test::heicRecords(6);
    show(records);
    clickItem(*screen, 4);
    clickItem(*screen, 1, Qt::ControlModifier);
    std::vector<QString> seen;
    zkv::test::answerMenu(seen, "Convert 2 items");
    auto cancel = cancelFolderDialog();
    // MetaModifier stands for Control, which opens the thumbnail's menu; its title counts the two
    // selected items.
    clickItem(*screen, 1, Qt::MetaModifier);
    ASSERT_TRUE(cancel.answered());
    EXPECT_EQ(handedOver, (ZKVDataList{records[1], records[4]}));
    auto back = currentScreen<ZKVThumbsViewController>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(namesOf(back->imagesData()), (std::vector<std::string>{"IMG_1.heic", "IMG_4.heic"}));
    ASSERT_TRUE(zkv::test::pumpUntil([&] { return screen->view()->superview() == nullptr; }));
    EXPECT_TRUE(back->colView()->selectionIndexPaths().empty()) << "the selection is not kept";

    // On the screen that came back, one of the two alone.
    screen = back;
    // On the returned screen, index 1 is IMG_4.heic.
    clickItem(*screen, 1);
    seen.clear();
    zkv::test::answerMenu(seen, "Convert 1 item");
    auto cancelAgain = cancelFolderDialog();
    // The Control-click lands on the unselected item 0, yet the menu converts the selection,
    // records[4] alone.
    clickItem(*screen, 0, Qt::MetaModifier);
    ASSERT_TRUE(cancelAgain.answered());
    EXPECT_EQ(handedOver, ZKVDataList{records[4]});
}

// The block ends the first answer's life before the second one is made.
TEST_F(ZKVThumbsViewControllerTest, TheScreenACancelledDialogBringsBackTakesTheFirstClick) {
    ZKVDataList records = zkv::test::heicRecords(2);
    show(records);
    {
        auto cancel = cancelFolderDialog();
        zkv::test::clickView(*screen->convertBtn());
        ASSERT_TRUE(cancel.answered());
    }
    auto back = currentScreen<ZKVThumbsViewController>();
    ASSERT_NE(back, screen);
    // At once, while the screens still fade, where the pointer rests: the same button on the new screen.
    handedOver.reset();
    auto cancelAgain = cancelFolderDialog();
    zkv::test::clickView(*back->convertBtn());
    EXPECT_TRUE(cancelAgain.answered()) << "the first click opens the folder dialog";
    EXPECT_EQ(handedOver, records);
}

// With nothing selected, the menu offers all the records and hands every one over.
TEST_F(ZKVThumbsViewControllerTest, ConvertSelectedWithNothingSelectedHandsOverEveryRecord) {
    ZKVDataList records = zkv::test::heicRecords(3);
    show(records);
    std::vector<QString> seen;
    zkv::test::answerMenu(seen, "Convert All items");
    auto cancel = cancelFolderDialog();
    clickItem(*screen, 2, Qt::MetaModifier);
    ASSERT_TRUE(cancel.answered());
    EXPECT_EQ(handedOver, records);
}

TEST_F(ZKVThumbsViewControllerTest, ShowsTheSourceOfAJPEGTheThumbnailOfAHEICAndNoPictureForAMissingFile) {
    std::string kept = zkv::test::jpegPhoto("kept.jpg");
    std::string removed = zkv::test::jpegPhoto("removed.JPG");
    ZKVDataList records = zkv::test::processedRecords({kept, zkv::test::heicPhoto("IMG_7.heic"), removed});
    // Removed after its record was made, so the record points at a file that no longer exists.
    std::filesystem::remove(removed);
    show(records);
    auto picture = [&](std::int64_t index) {
        return zkv::test::itemAt(*screen, index)->imageView()->image();
    };
    ASSERT_NE(picture(0), nullptr);
    EXPECT_EQ(picture(0)->size().width, 128) << "the source file itself";
    ASSERT_NE(picture(1), nullptr);
    // The HEIC record shows its 60 x 70 thumbnail rather than the 128-pixel picture.
    EXPECT_EQ(picture(1)->size().width, 60) << "the temporary thumbnail, JPEG bytes in a .png file";
    EXPECT_EQ(picture(1)->size().height, 70);
    EXPECT_EQ(picture(2), nullptr);
    EXPECT_EQ(zkv::test::text(zkv::test::itemAt(*screen, 2)->textField()), "removed.JPG");
}

TEST_F(ZKVThumbsViewControllerTest, AScreenFadingOutIgnoresTheThumbnailsOfTheNextOne) {
    ZKVDataList records = zkv::test::heicRecords(3);
    show(records);
    // The fading screen gets its own selection, so a delete acting on it would take IMG_0.heic out
    // of its records.
    clickItem(*screen, 0);
    std::shared_ptr<ZKVThumbsViewController> fading = screen;
    // The next screen fades in over this one; a right press lands on its thumbnails at once.
    auto next = ZKVThumbsViewController::init("ZKVThumbsView", records);
    // Shown without waiting, so the clicks arrive while both screens are in the window.
    ZKVRouter::shared()->show(next);
    screen = next;
    clickItem(*next, 1);
    clickItem(*next, 2, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(namesOf(fading->imagesData()), namesOf(records)) << "its own selection stays";
    // Only the next screen acts on the right press and drops IMG_1.heic, the item it had selected.
    EXPECT_EQ(namesOf(next->imagesData()), (std::vector<std::string>{"IMG_0.heic", "IMG_2.heic"}));
}

// The bottom bar (from the window's bottom to the grid's, "Save as" and the format pop-up among it)
// at one pixel ratio, pixel for pixel.
QImage bottomBar(NSWindow& window, double ratio) {
    // Renders the whole window and keeps the bottom 62 points as pixel rows: 62 rows at ratio 1
    // and 124 at ratio 2.
    QImage whole = zkv::test::render(window, ratio);
    const int bar = static_cast<int>(62 * ratio);
    return whole.copy(0, whole.height() - bar, whole.width(), bar);
}

TEST_F(ZKVThumbsViewControllerTest, AScrolledGridShowsNoThumbnailOverTheBottomBar) {
    // 120 photos make the grid tall enough to scroll.
    show(zkv::test::heicRecords(120));
    std::shared_ptr<NSCollectionView> grid = screen->colView();
    std::shared_ptr<NSWindow> shown = grid->window();
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // Scrolling back to the top at the start of each pass gives the same reference image for
        // both ratios.
        grid->scrollToOffset(0);
        const QImage unscrolled = bottomBar(*shown, ratio);
        // The fourth row of thumbnails then reaches from inside the grid to below its bottom edge.
        grid->scrollToOffset(60);
        // A null view converts to window coordinates, where the bar covers y from 0 to 62.
        const NSRect row = grid->convertRectToView(grid->frameForItemAtIndex(12), nullptr);
        // The row must straddle y = 62, or the comparison would not show whether the bar hides it.
        ASSERT_LT(CGRectGetMinY(row), 62) << "a thumbnail reaches into the bar";
        ASSERT_GT(CGRectGetMaxY(row), 62);
        EXPECT_EQ(bottomBar(*shown, ratio), unscrolled) << "the bar is drawn as without the thumbnails";
    }
}

TEST(ZKVThumbsViewControllerDeathTest, IsNeverMadeFromAnArchive) {
    // The threadsafe style runs the death statement in a fresh process. The expected message is a
    // regex, so its parentheses are escaped.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ZKVThumbsViewController::initWithCoder(NSCoder::coder()),
                 "init\\(coder:\\) has not been implemented");
}

} // namespace
