/*
 * Tests of the flow layout's arithmetic and of the collection view's loading, reuse, resizing,
 * scrolling, selection by click, modifier and drag, deletion and programmatic selection. Clicks
 * sends synthetic mouse events for a GridWindow through a WindowEventRouter. The tests compare the
 * delegate's call log and an item's state log against exact sequences, so the order of highlight,
 * deselect and select calls is part of what they check. RecordingItem is registered under a class
 * name so that interface text can create it.
 */
#include "platform/appkit/events/WindowEventRouter.h"
#include "tests/appkit/collection/TestCollectionSupport.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using zkv::test::GridWindow;
using zkv::test::itemsOf;

// An item that logs its state changes, in order, as the thumbnail item reads them.
class RecordingItem final : public NSCollectionViewItem {
public:
    // The class registry creates items through this coder constructor; construct reaches the
    // private constructor, which is inherited from the base item.
    static std::shared_ptr<RecordingItem> initWithCoder(const std::shared_ptr<NSCoder>& coder) {
        return construct<RecordingItem>(coder);
    }
    // Counts view loads; the selection-order test expects exactly one.
    void viewDidLoad() override { ++loads; }
    void setSelected(bool selected) override {
        // The base class stores the state before it is logged, so the log follows the stored
        // state.
        NSCollectionViewItem::setSelected(selected);
        log.push_back(std::string("selected ") + (selected ? "1" : "0"));
    }
    void setHighlightState(NSCollectionViewItemHighlightState state) override {
        NSCollectionViewItem::setHighlightState(state);
        log.push_back("highlight " + std::to_string(state));
    }
    std::vector<std::string> log;
    int loads = 0;

private:
    friend class NSObject;
    using NSCollectionViewItem::NSCollectionViewItem;
};

std::shared_ptr<NSNib> recordingItemNib() {
    // Registers RecordingItem under its own name with "NSCollectionViewItem" as its base class.
    // The text then declares an item of that class and a 100 × 120 view holding a text field, and
    // connects both to the item's view and textField outlets.
    zkv::NibClassRegistry::registerClass<RecordingItem>("RecordingItem", "NSCollectionViewItem", {});
    return NSNib::initWithText("RecordingItem", "RecordingItem item\n"
                                                "NSView v\n"
                                                "    frame = 0 0 100 120\n"
                                                "    NSTextField name\n"
                                                "        frame = 0 0 100 20\n"
                                                "outlet item.view = v\n"
                                                "outlet item.textField = name\n");
}

struct Clicks {
    GridWindow grid;
    // The router delivers events to the grid's window.
    zkv::WindowEventRouter router{grid.window};

    // A click at an item is a press and then a release at its centre, in window coordinates.
    void click(std::int64_t index, NSEventModifierFlags flags = 0) { clickAt(grid.centreOf(index), flags); }
    void clickAt(NSPoint point, NSEventModifierFlags flags = 0) {
        press(point, flags);
        release(point, flags);
    }
    void press(NSPoint point, NSEventModifierFlags flags = 0) {
        // The last argument, 1, is the click count for each synthetic event.
        router.sendEvent(NSEvent::mouseEvent(NSEventTypeLeftMouseDown, point, flags, grid.window, 1));
    }
    void release(NSPoint point, NSEventModifierFlags flags = 0) {
        router.sendEvent(NSEvent::mouseEvent(NSEventTypeLeftMouseUp, point, flags, grid.window, 1));
    }
    std::string selection() const { return itemsOf(grid.grid->selectionIndexPaths()); }
};

// Item sizes and spacings come from interface files; whatever they are, the grid arithmetic
// stays within the integers and finds no item where there is none.
TEST(NSCollectionViewFlowLayout, ExtremeSizesAndPointsGiveNoItemRatherThanOverflow) {
    // An item size, a point in the layout's coordinates, an item count and the index expected
    // there, or -1 for no item.
    struct Case {
        NSSize itemSize;
        NSPoint point;
        std::int64_t count;
        std::int64_t expected;
    };
    const CGFloat huge = 1e300;
    // With 100 × 100 items, 450 wide fits four columns, so (150,50) is column 1 of row 0, item 1;
    // a huge x or y lies past every item, even with INT64_MAX items. With items of size 1e-300,
    // (0,0) is item 0, (50,50) lies far beyond ten items, and x of 2.5 item widths is column 2 of
    // the first row, item 2.
    const Case cases[] = {
        {NSMakeSize(100, 100), NSMakePoint(150, 50), 10, 1},
        {NSMakeSize(100, 100), NSMakePoint(huge, 50), 10, -1},
        {NSMakeSize(100, 100), NSMakePoint(50, huge), 10, -1},
        {NSMakeSize(100, 100), NSMakePoint(50, huge), INT64_MAX, -1},
        {NSMakeSize(1e-300, 1e-300), NSMakePoint(50, 50), 10, -1},
        {NSMakeSize(1e-300, 1e-300), NSMakePoint(0, 0), 10, 0},
        {NSMakeSize(1e-300, 1e-300), NSMakePoint(1e-300 * 2.5, 0), INT64_MAX, 2},
    };
    for (const Case& each : cases) {
        auto layout = NSCollectionViewFlowLayout::layout();
        layout->setItemSize(each.itemSize);
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        layout->setSectionInset(NSEdgeInsets{0, 0, 0, 0});
        // There is at least one column whatever the item size.
        EXPECT_GE(layout->columnsForWidth(450), 1);
        EXPECT_EQ(layout->itemAtPoint(each.point, each.count, 450), each.expected)
            << each.itemSize.width << " at " << each.point.x << ", " << each.point.y;
    }
}

TEST(NSCollectionView, LaysOutItemsInRowsAndMakesOnlyThoseInView) {
    GridWindow grid;
    // Three columns of 100 with 10 between; a 260-point view shows the first two rows.
    EXPECT_TRUE(CGRectEqualToRect(grid.grid->frameForItemAtIndex(4), NSMakeRect(110, 130, 100, 120)));
    EXPECT_EQ(grid.source->made, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
    grid.source->count = 12;
    grid.grid->reloadData();
    // Two rows end at 250, and the third would start at 260, the view's height, so 6 of the 12
    // items are made.
    ASSERT_EQ(grid.grid->visibleItems().size(), 6u);
    EXPECT_FALSE(grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(6, 0)));
    auto item = grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(4, 0));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->textField()->stringValue(), "item 4");
    // The "TestItem" interface gives each item an image view as well as a text field.
    EXPECT_TRUE(item->imageView());
    EXPECT_EQ(item->view()->superview(), grid.grid);
    // (115,135) lies inside item 4, which spans x 110 to 210 and y 130 to 250; (105,135) falls in
    // the gap between columns 0 and 1.
    EXPECT_EQ(grid.grid->indexPathForItemAtPoint(NSMakePoint(115, 135))->item(), 4);
    EXPECT_FALSE(grid.grid->indexPathForItemAtPoint(NSMakePoint(105, 135)));
}

TEST(NSCollectionView, ANewFrameLaysTheItemsOutAgain) {
    GridWindow grid;
    grid.source->count = 12;
    grid.grid->reloadData();
    ASSERT_EQ(grid.grid->visibleItems().size(), 6u);
    // Taller: a third row comes into view.
    grid.grid->setFrame(NSRect{grid.grid->frame().origin, NSMakeSize(330, 390)});
    EXPECT_EQ(grid.grid->visibleItems().size(), 9u);
    // Narrower: two columns, and every item's view stands where the layout now puts it.
    grid.grid->setFrame(NSRect{grid.grid->frame().origin, NSMakeSize(220, 260)});
    EXPECT_EQ(grid.grid->visibleItems().size(), 4u);
    for (std::int64_t index = 0; index < 4; ++index) {
        auto item = grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(index, 0));
        ASSERT_TRUE(item) << index;
        EXPECT_TRUE(CGRectEqualToRect(item->view()->frame(), grid.grid->frameForItemAtIndex(index))) << index;
    }
    EXPECT_TRUE(CGRectEqualToRect(grid.grid->frameForItemAtIndex(2), NSMakeRect(0, 130, 100, 120)));
}

TEST(NSCollectionView, ReloadReusesItemsAndScrollingBringsNewOnes) {
    GridWindow grid;
    std::vector<NSCollectionViewItem*> first;
    for (const auto& item : grid.grid->visibleItems()) {
        // Raw pointers are kept only to compare identity; the grid still holds the items.
        first.push_back(item.get());
    }
    grid.source->count = 12;
    grid.grid->reloadData();
    // The six items of the first load come back, in any order; no seventh is made for the view.
    for (const auto& item : grid.grid->visibleItems()) {
        EXPECT_NE(std::find(first.begin(), first.end(), item.get()), first.end());
    }
    // A wheel turn down scrolls by the distance; it stops at the end of the content.
    zkv::WindowEventRouter router(grid.window);
    // A delta of -130 scrolls down by one row and its spacing: rows 1 and 2 (items 3 to 8) are in
    // view, and item 0 has left.
    router.sendEvent(NSEvent::scrollEvent(NSMakePoint(50, 50), 0, -130, grid.window));
    EXPECT_EQ(grid.grid->scrollOffset(), 130);
    EXPECT_TRUE(grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(8, 0)));
    EXPECT_FALSE(grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(0, 0)));
    router.sendEvent(NSEvent::scrollEvent(NSMakePoint(50, 50), 0, -1000, grid.window));
    // Twelve items make four rows, 510 tall, so the offset stops at 510 − 260 = 250.
    EXPECT_EQ(grid.grid->scrollOffset(), 4 * 120 + 3 * 10 - 260);
    EXPECT_TRUE(grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(11, 0)));
    // Scrolling up clamps at an offset of 0.
    router.sendEvent(NSEvent::scrollEvent(NSMakePoint(50, 50), 0, 5000, grid.window));
    EXPECT_EQ(grid.grid->scrollOffset(), 0);
}

TEST(NSCollectionView, AClickHighlightsWhileDownAndSelectsOnRelease) {
    Clicks clicks;
    auto& calls = clicks.grid.source->calls;
    // A press only highlights for selection; the selection itself stays empty until release.
    clicks.press(clicks.grid.centreOf(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"highlight 1 to 1"}));
    EXPECT_EQ(clicks.selection(), "");
    clicks.release(clicks.grid.centreOf(1));
    // On release the highlight is cleared first, and the selection already holds item 1 when the
    // delegate is told.
    EXPECT_EQ(calls, (std::vector<std::string>{"highlight 1 to 1", "highlight 1 to 0", "select 1 of 1"}));
    auto item = clicks.grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(1, 0));
    EXPECT_TRUE(item->selected());
    EXPECT_EQ(item->highlightState(), NSCollectionViewItemHighlightNone);

    // A plain click elsewhere moves the selection: the old item is highlighted for deselection.
    calls.clear();
    clicks.click(4);
    // Both items' highlights are cleared in one call, and the deselection is reported before the
    // selection; in both calls the selection already reads 4.
    EXPECT_EQ(calls, (std::vector<std::string>{"highlight 4 to 1", "highlight 1 to 2", "highlight 1,4 to 0",
                                               "deselect 1 of 4", "select 4 of 4"}));
    EXPECT_FALSE(item->selected());

    // Clicking the selected item again changes nothing and tells nobody.
    calls.clear();
    clicks.click(4);
    EXPECT_TRUE(calls.empty());
}

TEST(NSCollectionView, ModifiersExtendAndToggleAndEmptySpaceClears) {
    struct Step {
        std::int64_t item; // -1: between items
        NSEventModifierFlags flags;
        const char* selection;
    };
    // Shift-click 5 with 1 selected takes the range 1 to 5; each Command click toggles one item; a
    // click on empty space clears everything; Shift-click 2 with nothing selected selects only 2.
    const Step steps[] = {
        {1, 0, "1"},
        {5, NSEventModifierFlagShift, "1,2,3,4,5"},
        {3, NSEventModifierFlagCommand, "1,2,4,5"},
        {0, NSEventModifierFlagCommand, "0,1,2,4,5"},
        {2, NSEventModifierFlagCommand, "0,1,4,5"},
        {-1, 0, ""},
        {2, NSEventModifierFlagShift, "2"},
    };
    Clicks clicks;
    for (const Step& step : steps) {
        if (step.item < 0) {
            // In grid coordinates, (105,5) lies in the gap between the first two columns of the
            // top row.
            clicks.clickAt(clicks.grid.grid->convertPointToView(NSMakePoint(105, 5), nullptr), step.flags);
        } else {
            clicks.click(step.item, step.flags);
        }
        EXPECT_EQ(clicks.selection(), step.selection) << "after clicking " << step.item;
    }
}

TEST(NSCollectionView, ADragFromBetweenItemsSelectsWhatItsRectangleTouches) {
    Clicks clicks;
    clicks.click(5);
    auto& calls = clicks.grid.source->calls;
    calls.clear();
    // From the gap between the rows, first down over the second row, then up over the first.
    auto at = [&](CGFloat x, CGFloat y) {
        // Converts the grid's flipped coordinates to window coordinates for the events.
        return clicks.grid.grid->convertPointToView(NSMakePoint(x, y), nullptr);
    };
    auto drag = [&](NSPoint point) {
        clicks.router.sendEvent(
            NSEvent::mouseEvent(NSEventTypeLeftMouseDragged, point, 0, clicks.grid.window, 1));
    };
    // y = 125 lies in the 10-point gap between row 0 (0 to 120) and row 1 (130 to 250), so the
    // press lands on no item.
    clicks.press(at(50, 125));
    // The band from (50,125) to (160,200) touches items 3 and 4; the previously selected item 5 is
    // highlighted for deselection.
    drag(at(160, 200));
    EXPECT_EQ(
        clicks.grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(3, 0))->highlightState(),
        NSCollectionViewItemHighlightForSelection);
    // Dragging above the start flips the band into row 0, so 0 and 1 replace 3 and 4 as the
    // highlighted items.
    drag(at(160, 60));
    clicks.release(at(160, 60));
    EXPECT_EQ(clicks.selection(), "0,1");
    // All highlights end before the deselection of 5 and the selection of 0 and 1 are reported.
    EXPECT_EQ(calls, (std::vector<std::string>{"highlight 5 to 2", "highlight 3,4 to 1", "highlight 0,1 to 1",
                                               "highlight 3,4 to 0", "highlight 0,1,5 to 0",
                                               "deselect 5 of 0,1", "select 0,1 of 0,1"}));

    // With Shift the band adds to the selection.
    clicks.press(at(50, 125), NSEventModifierFlagShift);
    // With Shift the band from the gap to (300,200) adds items 3, 4 and 5 to the 0 and 1 already
    // selected.
    drag(at(300, 200));
    clicks.release(at(300, 200));
    EXPECT_EQ(clicks.selection(), "0,1,3,4,5");
}

TEST(NSCollectionView, ShiftClickReportsOnlyTheAddedItemsAndTheWholeSelection) {
    Clicks clicks;
    clicks.click(0);
    clicks.grid.source->calls.clear();
    clicks.click(1, NSEventModifierFlagShift);
    // Only item 1 is named as newly selected, while the "of" part shows the whole selection; item
    // 0 is neither deselected nor highlighted.
    EXPECT_EQ(clicks.grid.source->calls,
              (std::vector<std::string>{"highlight 1 to 1", "highlight 1 to 0", "select 1 of 0,1"}));
}

TEST(NSCollectionView, SingleSelectionKeepsOneItem) {
    Clicks clicks;
    // With single selection, Shift-click replaces the item rather than extending, and
    // Command-click on the selected item leaves nothing selected.
    clicks.grid.grid->setAllowsMultipleSelection(false);
    clicks.click(1);
    clicks.click(2, NSEventModifierFlagShift);
    EXPECT_EQ(clicks.selection(), "2");
    clicks.click(2, NSEventModifierFlagCommand);
    EXPECT_EQ(clicks.selection(), "");
}

TEST(NSCollectionView, ItemsAreSelectedBeforeTheirHighlightEnds) {
    Clicks clicks;
    // Registering the recording nib under the same identifier and reloading makes every item a
    // RecordingItem.
    clicks.grid.grid->registerNibForItemWithIdentifier(recordingItemNib(), "TestItem");
    clicks.grid.grid->reloadData();
    auto item = std::dynamic_pointer_cast<RecordingItem>(
        clicks.grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(2, 0)));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->loads, 1);
    item->log.clear();
    clicks.click(2);
    clicks.click(0);
    // Clicking 2 gives highlight 1, selected 1, highlight 0; clicking 0 then gives item 2
    // highlight 2, selected 0, highlight 0. In both, the selection state changes while the
    // highlight is still on.
    EXPECT_EQ(item->log, (std::vector<std::string>{"highlight 1", "selected 1", "highlight 0", "highlight 2",
                                                   "selected 0", "highlight 0"}));
}

TEST(NSCollectionView, DeleteDropsTheItemsAndMovesTheRestUp) {
    Clicks clicks;
    clicks.click(1);
    clicks.click(4, NSEventModifierFlagCommand);
    clicks.click(5, NSEventModifierFlagCommand);
    // The count is set to 6 − 2 before the deletion is applied, to match what remains.
    clicks.grid.source->count = 4;
    clicks.grid.grid->deleteItemsAtIndexPaths(
        {NSIndexPath::indexPathForItemInSection(0, 0), NSIndexPath::indexPathForItemInSection(4, 0)});
    // 1 and 5 were selected and stay selected as 0 and 3.
    EXPECT_EQ(clicks.selection(), "0,3");
    EXPECT_EQ(clicks.grid.grid->visibleItems().size(), 4u);
    // The item now at index 0 is the old item 1, still titled "item 1", so moved items are not
    // rebuilt.
    EXPECT_EQ(clicks.grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(0, 0))
                  ->textField()
                  ->stringValue(),
              "item 1");
    EXPECT_TRUE(clicks.grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(3, 0))->selected());
    clicks.grid.source->count = 0;
    // Reloading with a count of 0 empties both the selection and the visible items.
    clicks.grid.grid->reloadData();
    EXPECT_EQ(clicks.selection(), "");
    EXPECT_TRUE(clicks.grid.grid->visibleItems().empty());
}

TEST(NSCollectionView, ItemsPastTheNewCountLeaveTheViewWhenTheSourceDropsMoreThanWasDeleted) {
    GridWindow grid;
    // All six item views start as subviews of the grid.
    ASSERT_EQ(grid.grid->subviews().size(), 6u);
    grid.source->count = 3;
    // The source now reports 3 although only one item is deleted; items at the new count and
    // beyond are taken out as well.
    grid.grid->deleteItemsAtIndexPaths({NSIndexPath::indexPathForItemInSection(0, 0)});
    EXPECT_EQ(grid.grid->visibleItems().size(), 3u);
    EXPECT_EQ(grid.grid->subviews().size(), 3u);
}

TEST(NSCollectionView, ProgrammaticSelectionTellsTheDelegateNothing) {
    Clicks clicks;
    clicks.grid.grid->setSelectionIndexPaths(
        {NSIndexPath::indexPathForItemInSection(2, 0), NSIndexPath::indexPathForItemInSection(9, 0)});
    EXPECT_EQ(clicks.selection(), "2");
    EXPECT_TRUE(clicks.grid.grid->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(2, 0))->selected());
    EXPECT_TRUE(clicks.grid.source->calls.empty());
}

TEST(NSCollectionView, AGridThatIsNotSelectableIgnoresClicks) {
    Clicks clicks;
    // With selection off, a click neither selects nor highlights, and the delegate hears nothing.
    clicks.grid.grid->setSelectable(false);
    clicks.click(1);
    EXPECT_EQ(clicks.selection(), "");
    EXPECT_TRUE(clicks.grid.source->calls.empty());
}

} // namespace
