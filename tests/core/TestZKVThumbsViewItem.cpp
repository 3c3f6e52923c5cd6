/*
 * Tests the grid item built from its interface file: its outlets, the menu it offers and where
 * that menu sends its actions, the titles that follow the "selectionObserver" count, and the
 * selection frame that follows highlight and selection. A second fixture checks the same item on
 * the shown thumbnails screen, with a Control-click that converts, a right press that opens no
 * menu, and items made after the selection changed. makeItem builds items through a real grid
 * registration. entries flattens a menu into the same strings that answerMenu records.
 */
#include "tests/core/ThumbsTestSupport.h"

namespace {

using zkv::test::clickItem;

// Items made from their interface file, as the grid makes them.
class ZKVThumbsViewItemTest : public zkv::test::ScreenTest {
protected:
    // A registered nib and a real makeItem call build the item the way the grid does at index path
    // 0 in section 0.
    static std::shared_ptr<ZKVThumbsViewItem> makeItem() {
        auto grid = NSCollectionView::initWithFrame(NSMakeRect(0, 0, 450, 400));
        grid->registerNibForItemWithIdentifier(NSNib::initWithNibNamedBundle("ZKVThumbsViewItem", nullptr),
                                               "ThumbsViewItem");
        auto item = std::dynamic_pointer_cast<ZKVThumbsViewItem>(grid->makeItemWithIdentifierForIndexPath(
            "ThumbsViewItem", NSIndexPath::indexPathForItemInSection(0, 0)));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_NE(item, nullptr);
        return item;
    }

    // Separators become "-", and disabled entries get " (off)" after their title.
    static std::vector<std::string> entries(const NSMenu& menu) {
        std::vector<std::string> seen;
        for (const std::shared_ptr<NSMenuItem>& entry : menu.itemArray()) {
            seen.push_back(entry->isSeparatorItem() ? "-"
                                                    : entry->title() + (entry->isEnabled() ? "" : " (off)"));
        }
        return seen;
    }
};

TEST_F(ZKVThumbsViewItemTest, ANewItemOffersConvertAllAndADisabledDelete) {
    auto item = makeItem();
    ASSERT_NE(item->selectionFrame(), nullptr);
    ASSERT_NE(item->imageView(), nullptr);
    ASSERT_NE(item->textField(), nullptr);
    EXPECT_EQ(entries(*item->iMenu()),
              (std::vector<std::string>{"Convert All items", "-", "Delete selected items (off)"}));
    // With autoenabling off, the enabled flags set on the entries stay as they are, so Delete can
    // remain disabled.
    EXPECT_FALSE(item->iMenu()->autoenablesItems());
    EXPECT_EQ(item->convertIMenu()->target(), item);
    EXPECT_EQ(item->convertIMenu()->action(), "sendConvertNotification");
    EXPECT_EQ(item->deleteIMenu()->target(), item);
    EXPECT_EQ(item->deleteIMenu()->action(), "sendDeleteNotification");
    EXPECT_EQ(item->convertIMenu()->keyEquivalent(), "");
    // The frame starts hidden at alpha 0.
    EXPECT_EQ(item->selectionFrame()->alphaValue(), 0) << "hidden";
}

// One notification updates both items, so every item hears the selection count, not only the
// clicked one.
TEST_F(ZKVThumbsViewItemTest, TheMenuCountsTheSelectionEveryItemHears) {
    auto item = makeItem();
    auto other = makeItem();
    struct Case {
        std::int64_t count;
        std::vector<std::string> entries;
    };
    // A count of 1 is singular, larger counts are plural, and 0 goes back to "All" with Delete
    // disabled.
    const Case cases[] = {
        {1, {"Convert 1 item", "-", "Delete 1 item"}},
        {2, {"Convert 2 items", "-", "Delete 2 items"}},
        {10, {"Convert 10 items", "-", "Delete 10 items"}},
        {0, {"Convert All items", "-", "Delete selected items (off)"}},
    };
    for (const Case& each : cases) {
        NSNotificationCenter::defaultCenter()->postNotificationNameObject(
            "selectionObserver", NSNumber::numberWithInteger(each.count));
        EXPECT_EQ(entries(*item->iMenu()), each.entries) << each.count;
        EXPECT_EQ(entries(*other->iMenu()), each.entries) << each.count;
    }
}

TEST_F(ZKVThumbsViewItemTest, TheFrameFollowsTheHighlightAndTheSelection) {
    struct Case {
        NSCollectionViewItemHighlightState state;
        bool selected;
        CGFloat before;
        CGFloat after;
    };
    // Each case gives the frame's alpha before, the item's selected flag, the highlight state set
    // and the alpha expected afterwards.
    const Case cases[] = {
        {NSCollectionViewItemHighlightForSelection, false, 0, 1},
        {NSCollectionViewItemHighlightForSelection, true, 0, 1},
        {NSCollectionViewItemHighlightNone, true, 1, 1},
        {NSCollectionViewItemHighlightForDeselection, true, 1, 1},
        {NSCollectionViewItemHighlightNone, false, 1, 0},
        {NSCollectionViewItemHighlightForDeselection, false, 1, 0},
        {NSCollectionViewItemHighlightAsDropTarget, false, 1, 1},
        {NSCollectionViewItemHighlightAsDropTarget, true, 0, 0},
    };
    for (const Case& each : cases) {
        auto item = makeItem();
        item->selectionFrame()->setAlphaValue(each.before);
        // The qualified call skips the item's own setSelected, so here only setHighlightState
        // moves the frame.
        item->NSCollectionViewItem::setSelected(each.selected);
        item->setHighlightState(each.state);
        EXPECT_EQ(item->selectionFrame()->alphaValue(), each.after) << each.state << " " << each.selected;
    }
    // Deselecting hides the frame; it fades through the animator.
    auto item = makeItem();
    item->setSelected(true);
    item->setHighlightState(NSCollectionViewItemHighlightForSelection);
    item->setHighlightState(NSCollectionViewItemHighlightNone);
    // A highlight of None on a selected item keeps the frame shown.
    EXPECT_EQ(item->selectionFrame()->alphaValue(), 1);
    item->setSelected(false);
    EXPECT_EQ(item->selectionFrame()->alphaValue(), 0);
    // The alpha already reads its target of 0 while the fade is still running.
    EXPECT_TRUE(item->selectionFrame()->hasRunningAnimations(CACurrentMediaTime()));
}

// On the thumbnails screen of the application's window.
class ThumbnailItemOnScreenTest : public zkv::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        loadMainInterface();
        records = zkv::test::heicRecords(4);
        screen = zkv::test::showThumbs(records);
    }

    ZKVDataList records;
    std::shared_ptr<ZKVThumbsViewController> screen;
};

TEST_F(ThumbnailItemOnScreenTest, AControlClickOpensTheMenuForTheSelectionAndConvertsIt) {
    clickItem(*screen, 0);
    clickItem(*screen, 2, Qt::ControlModifier);
    std::vector<QString> seen;
    zkv::test::answerMenu(seen, "Convert 2 items");
    std::optional<ZKVDataList> handedOver;
    // Armed before the click, it reads the conversion screen's records while the folder dialog is
    // open.
    zkv::test::ModalAnswer cancel([&](QDialog& dialog) {
        handedOver = zkv::test::currentScreen<ZKVCircleViewController>()->imagesData();
        dialog.reject();
        return true;
    });
    // Kept to show that the Control-click leaves the selection as it was.
    NSIndexPathSet before = screen->colView()->selectionIndexPaths();
    clickItem(*screen, 3, Qt::MetaModifier);
    EXPECT_EQ(seen, (std::vector<QString>{"Convert 2 items", "-", "Delete 2 items"}));
    EXPECT_EQ(screen->colView()->selectionIndexPaths(), before) << "the click does not select";
    ASSERT_TRUE(cancel.answered());
    EXPECT_EQ(handedOver, (ZKVDataList{records[0], records[2]})) << "the selected two, not the clicked one";
}

TEST_F(ThumbnailItemOnScreenTest, ARightPressOpensNoMenuAndWithNothingSelectedDeletesNothing) {
    std::vector<QString> seen;
    // An empty choice closes any menu that opens, and `seen` stays empty only if none opened.
    zkv::test::answerMenu(seen, "");
    clickItem(*screen, 1, Qt::NoModifier, Qt::RightButton);
    // Processing events gives a menu that would open after the press time to show up.
    QApplication::processEvents();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(screen->imagesData(), records);
}

// Items 0 and 1 are selected before the reload, so the freshly made item 3 must take its texts
// from the current count rather than a notification it missed.
TEST_F(ThumbnailItemOnScreenTest, AThumbnailMadeAfterTheSelectionChangedOffersTheSameTexts) {
    clickItem(*screen, 0);
    clickItem(*screen, 1, Qt::ShiftModifier);
    screen->colView()->reloadData();
    auto fresh = zkv::test::itemAt(*screen, 3);
    EXPECT_EQ(fresh->deleteIMenu()->title(), "Delete 2 items");
    EXPECT_TRUE(fresh->deleteIMenu()->isEnabled());
}

} // namespace
