/*
 * Checks the conversion screen's label states: the state enum's names and their one-byte optional,
 * the converting row, and how setLabels writes the texts, button target and action, circle colour
 * and width while restoring the box alpha and emptying the progress arcs. The fixture loads the
 * main interface and keeps its conversion screen. Button presses go through a real Qt mouse click,
 * so the action set last is the one that runs. The last tests follow the state button to the drop
 * state or the thumbnails screen, and show a converting screen whose folder dialog is cancelled.
 */
#include "Core/View/ZKVCircleViewController.h"
#include "Core/View/ZKVCircleViewLableSet.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "tests/core/ScreenTestSupport.h"

#include <QTest>
#include <QWidget>

namespace {

using zkv::test::ScreenTest;
using zkv::test::text;

// Builds an opaque colour from components between 0 and 1; the constants below give theirs as
// 0–255 values over 255.
zkv::RGBA rgb(double red, double green, double blue) {
    return zkv::RGBA{red, green, blue, 1.0};
}

const zkv::RGBA kClear = zkv::RGBA::fromCGColor(NSColor::clearColor()->CGColor());
const zkv::RGBA kGreen = rgb(65 / 255.0, 196 / 255.0, 96 / 255.0);
const zkv::RGBA kOrange = rgb(245 / 255.0, 166 / 255.0, 35 / 255.0);

TEST(ZKVCircleLabelSets, IsOneByteAndIsMadeFromItsExactName) {
    // The optional state fits in one byte and starts empty.
    EXPECT_EQ(sizeof(zkv::OptionalCircleLabelSet), 1U);
    EXPECT_FALSE(zkv::OptionalCircleLabelSet().hasValue());
    const ZKVCircleLabelSets all[] = {ZKVCircleLabelSets::drop,       ZKVCircleLabelSets::processing,
                                      ZKVCircleLabelSets::converting, ZKVCircleLabelSets::finish,
                                      ZKVCircleLabelSets::broken,     ZKVCircleLabelSets::someBroken};
    for (ZKVCircleLabelSets state : all) {
        // Every state's raw name turns back into the same state.
        EXPECT_EQ(zkv::circleLabelSetFromRawValue(zkv::rawValue(state)), zkv::OptionalCircleLabelSet(state));
    }
    EXPECT_EQ(zkv::rawValue(ZKVCircleLabelSets::someBroken), "someBroken");
    // The name must match exactly: other letter case, a trailing space or an unlisted word give an
    // empty optional.
    for (const char* other : {"Drop", "DROP", "", "drop ", "somebroken", "none"}) {
        EXPECT_FALSE(zkv::circleLabelSetFromRawValue(other).hasValue()) << other;
    }
}

TEST(ZKVCircleViewLableSet, ConvertingAsksForTheFolderAfterTheReset) {
    ZKVCircleViewLableSet row = ZKVCircleViewLableSet::init(ZKVCircleLabelSets::converting);
    EXPECT_EQ(row.headerText, "0%");
    EXPECT_EQ(row.descriptionText, "Converting...");
    EXPECT_EQ(row.buttonTitle, "Cancel");
    EXPECT_EQ(row.buttonAction, "cancelTask");
    // The folder dialog is asked for after resetView, in this order.
    EXPECT_EQ(row.methodsToPerform, (std::vector<std::string>{"resetView", "openFolderSelection"}));
}

class ZKVCircleViewControllerStatesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen = loadMainInterface();
    }

    zkv::RGBA circleColour() const {
        return zkv::RGBA::fromCGColor(screen->animatedCircle()->CACircleLayer()->strokeColor());
    }
    CGFloat circleWidth() const { return screen->animatedCircle()->CACircleLayer()->lineWidth(); }

    // Ids follow list position and each bool sets isBroken, so {true, false} gives a broken record
    // 0 and a usable record 1.
    static ZKVDataList records(std::initializer_list<bool> broken) {
        ZKVDataList list;
        for (bool isBroken : broken) {
            auto record = std::make_shared<ZKVData>();
            record->setId(static_cast<std::int64_t>(list.size()));
            record->setIsBroken(isBroken);
            list.push_back(record);
        }
        return list;
    }

    // A real click in the middle of the state button.
    void pressStateButton() {
        std::shared_ptr<NSButton> button = screen->boxButton();
        // Converting to a null view gives the button's bounds in window coordinates.
        NSRect frame = button->convertRectToView(button->bounds(), nullptr);
        auto* widget = dynamic_cast<QWidget*>(window()->host());
        ASSERT_NE(widget, nullptr);
        // Window y grows upward and Qt's grows downward, so y is the window height minus the
        // button's middle: with height 500 and middle 100 the click lands at y = 400.
        QPoint point(static_cast<int>(CGRectGetMidX(frame)),
                     static_cast<int>(window()->frame().size.height - CGRectGetMidY(frame)));
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
    }

    std::shared_ptr<ZKVCircleViewController> screen;
};

TEST_F(ZKVCircleViewControllerStatesTest, EveryStateShowsItsTextsButtonAndCircle) {
    struct Case {
        ZKVCircleLabelSets state;
        const char* header;
        const char* description;
        const char* button;
        const char* action;
        zkv::RGBA circle;
        CGFloat width;
    };
    const Case cases[] = {
        {ZKVCircleLabelSets::drop, "DROP PHOTOS HERE", "HEIC format only.", "or Select Files...",
         "openFileSelection", kClear, 1},
        {ZKVCircleLabelSets::processing, "0%", "Processing...", "Cancel", "cancelTask", kClear, 1},
        {ZKVCircleLabelSets::finish, "DONE!", "Successfully converted.", "Ok", "finishBtnAction", kGreen, 5},
        {ZKVCircleLabelSets::broken, "Oops...", "Your files are not HEIC.", "Go Back", "finishBtnAction",
         kOrange, 5},
        {ZKVCircleLabelSets::someBroken, "Oops...", "0 files are not HEIC.", "Continue", "continueBtnAction",
         kOrange, 5},
    };
    for (const Case& each : cases) {
        std::string name(zkv::rawValue(each.state));
        // Every entry starts from a reset: a faded box, full arcs and a coloured circle do not stay.
        screen->boxWithLabels()->setAlphaValue(0.2);
        screen->setCircleColor(0, 0, 1);
        for (const std::shared_ptr<CAShapeLayer>& arc : screen->animatedProgress()->CAProgressArcs()) {
            arc->setStrokeEnd(1);
        }
        screen->setLabels(each.state);
        EXPECT_EQ(text(screen->headerLabel()), each.header) << name;
        EXPECT_EQ(text(screen->descriptionLabel()), each.description) << name;
        EXPECT_EQ(screen->boxButton()->title(), each.button) << name;
        EXPECT_EQ(screen->boxButton()->action(), each.action) << name;
        // Every state targets the screen itself, so the chosen action runs on it.
        EXPECT_EQ(screen->boxButton()->target(), screen) << name;
        EXPECT_EQ(circleColour(), each.circle) << name;
        EXPECT_DOUBLE_EQ(circleWidth(), each.width) << name;
        EXPECT_DOUBLE_EQ(screen->boxWithLabels()->alphaValue(), 1.0) << name;
        for (const std::shared_ptr<CAShapeLayer>& arc : screen->animatedProgress()->CAProgressArcs()) {
            EXPECT_DOUBLE_EQ(arc->strokeEnd(), 0.0) << name;
        }
    }
}

// Only records with isBroken set are counted, with the plural for 0 and 2 and the singular for 1.
TEST_F(ZKVCircleViewControllerStatesTest, SomeBrokenCountsTheUnusableFiles) {
    struct Case {
        std::initializer_list<bool> broken;
        const char* description;
    };
    const Case cases[] = {
        {{false, false, false}, "0 files are not HEIC."},
        {{true, false, false}, "1 file is not HEIC."},
        {{false, true, true}, "2 files are not HEIC."},
    };
    for (const Case& each : cases) {
        screen->setImagesDataI(records(each.broken));
        screen->setLabels(ZKVCircleLabelSets::someBroken);
        EXPECT_EQ(text(screen->descriptionLabel()), each.description);
        EXPECT_EQ(text(screen->headerLabel()), "Oops...");
        EXPECT_EQ(screen->boxButton()->title(), "Continue");
    }
}

TEST_F(ZKVCircleViewControllerStatesTest, TheStateButtonRunsTheActionOfTheStateAppliedLast) {
    screen->setImagesDataI(records({true, true}));
    screen->setLabels(ZKVCircleLabelSets::processing);
    // This setLabels replaces the processing button's action, so the click runs finishBtnAction,
    // not cancelTask.
    screen->setLabels(ZKVCircleLabelSets::broken);
    pressStateButton();
    // "Go Back": the records are let go and the screen waits for photos again.
    EXPECT_TRUE(screen->imagesDataI().empty());
    EXPECT_EQ(text(screen->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_EQ(text(screen->descriptionLabel()), "HEIC format only.");
    EXPECT_EQ(screen->boxButton()->title(), "or Select Files...");
    EXPECT_EQ(circleColour(), kClear);
    EXPECT_DOUBLE_EQ(circleWidth(), 1.0);
}

// Ok after finish runs the same finishBtnAction as Go Back and clears the records.
TEST_F(ZKVCircleViewControllerStatesTest, OkAfterFinishWaitsForPhotosAgain) {
    screen->setImagesDataI(records({false}));
    screen->setLabels(ZKVCircleLabelSets::finish);
    pressStateButton();
    EXPECT_TRUE(screen->imagesDataI().empty());
    EXPECT_EQ(text(screen->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_EQ(circleColour(), kClear);
}

TEST_F(ZKVCircleViewControllerStatesTest, ContinueShowsTheUsablePhotosOnTheThumbnailsScreen) {
    ZKVDataList list = records({true, false, false});
    screen->setImagesDataI(list);
    screen->setLabels(ZKVCircleLabelSets::someBroken);
    pressStateButton();
    auto thumbs =
        std::dynamic_pointer_cast<ZKVThumbsViewController>(ZKVRouter::shared()->currentViewController());
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(thumbs->nibName(), "ZKVThumbsView");
    // Record 0 is broken, so only records 1 and 2 go on, as the same shared objects; the screen
    // keeps its full list.
    EXPECT_EQ(thumbs->imagesData(), (ZKVDataList{list[1], list[2]})) << "the same records, in their order";
    EXPECT_EQ(screen->imagesDataI(), list);
}

TEST_F(ZKVCircleViewControllerStatesTest, AConvertingScreenWhoseFolderDialogIsCancelledNeverShows) {
    ZKVDataList list = records({false, false});
    auto converting = ZKVCircleViewController::init("ZKVCircleView", list, ZKVCircleLabelSets::converting);
    // ModalAnswer answers the folder dialog with cancel while in scope, so showing the converting
    // screen leads the router straight to the thumbnails screen with all records.
    zkv::test::ModalAnswer cancel(zkv::test::ModalAnswer::cancel());
    ZKVRouter::shared()->show(converting);
    auto thumbs =
        std::dynamic_pointer_cast<ZKVThumbsViewController>(ZKVRouter::shared()->currentViewController());
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(thumbs->imagesData(), list);
    // Waits until the content view holds three subviews, the last being the thumbnails view, while
    // neither the converting screen nor the first screen stays in the window.
    ASSERT_TRUE(zkv::test::pumpUntil([&] { return window()->contentView()->subviews().size() == 3; }));
    EXPECT_EQ(window()->contentView()->subviews().back(), thumbs->view());
    EXPECT_EQ(converting->view()->superview(), nullptr);
    EXPECT_EQ(screen->view()->superview(), nullptr);
    EXPECT_DOUBLE_EQ(thumbs->view()->alphaValue(), 1.0);
}

} // namespace
