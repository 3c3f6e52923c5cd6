// A grid of recorded items for the collection view's tests: a data source and delegate that
// log every call, and a window holding the grid.
#pragma once

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/collection/NSCollectionView.h"
#include "tests/appkit/TestAppKitSupport.h"

#include <sstream>

namespace zkv::test {

// Lists index paths as "0,2".
inline std::string itemsOf(const NSIndexPathSet& paths) {
    // tellp is above zero once anything has been written, so commas go only between numbers, and
    // an empty set gives "". Only each path's item number is written, not its section.
    std::ostringstream text;
    for (const NSIndexPath& path : paths) {
        text << (text.tellp() > 0 ? "," : "") << path.item();
    }
    return text.str();
}

// Data source and delegate in one: it serves count items, each made from the "TestItem" identifier
// and titled "item N", and it logs each selection and highlight call with the paths it names.
class RecordingGrid final : public NSObject,
                            public NSCollectionViewDataSource,
                            public NSCollectionViewDelegate {
public:
    std::int64_t collectionViewNumberOfItemsInSection(const std::shared_ptr<NSCollectionView>&,
                                                      std::int64_t) override {
        // The same count is returned for any section asked about.
        return count;
    }
    std::shared_ptr<NSCollectionViewItem>
    collectionViewItemForRepresentedObjectAtIndexPath(const std::shared_ptr<NSCollectionView>& view,
                                                      const NSIndexPath& path) override {
        // The grid makes or reuses an item from the nib registered under "TestItem"; made logs
        // each index asked for, so tests can see which items were built.
        auto item = view->makeItemWithIdentifierForIndexPath("TestItem", path);
        // Items without a text field get no title.
        if (auto field = item->textField()) {
            field->setStringValue("item " + std::to_string(path.item()));
        }
        made.push_back(path.item());
        return item;
    }
    void collectionViewDidSelectItemsAtIndexPaths(const std::shared_ptr<NSCollectionView>& view,
                                                  const NSIndexPathSet& paths) override {
        // The part after "of" is the grid's selection at the moment of the call, so tests can see
        // whether it was already updated.
        calls.push_back("select " + itemsOf(paths) + " of " + itemsOf(view->selectionIndexPaths()));
    }
    void collectionViewDidDeselectItemsAtIndexPaths(const std::shared_ptr<NSCollectionView>& view,
                                                    const NSIndexPathSet& paths) override {
        calls.push_back("deselect " + itemsOf(paths) + " of " + itemsOf(view->selectionIndexPaths()));
    }
    void collectionViewDidChangeItemsAtIndexPathsToHighlightState(
        const std::shared_ptr<NSCollectionView>&, const NSIndexPathSet& paths,
        NSCollectionViewItemHighlightState state) override {
        // The state is logged as its integer value; the collection tests read 1 as highlighted for
        // selection, 2 for deselection and 0 as none.
        calls.push_back("highlight " + itemsOf(paths) + " to " + std::to_string(state));
    }

    // Six items fill two rows of three.
    std::int64_t count = 6;
    std::vector<std::int64_t> made;
    std::vector<std::string> calls;
};

// A 330 × 260 window whose content is a grid of 100 × 120 items, three to a row, 10 apart.
struct GridWindow {
    std::shared_ptr<NSWindow> window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 330, 260), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    std::shared_ptr<NSCollectionView> grid = NSCollectionView::initWithFrame(NSMakeRect(0, 0, 330, 260));
    std::shared_ptr<RecordingGrid> source = std::make_shared<RecordingGrid>();

    // Three items of 100 with 10 between take 320 of the 330 width. After the data source is set,
    // items 0 to 5 have already been made, as the first layout test expects.
    GridWindow() {
        auto layout = NSCollectionViewFlowLayout::layout();
        layout->setItemSize(NSMakeSize(100, 120));
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        grid->setCollectionViewLayout(layout);
        grid->setSelectable(true);
        grid->setAllowsMultipleSelection(true);
        grid->registerNibForItemWithIdentifier(NSNib::initWithNibNamedBundle("TestItem", testBundle()),
                                               "TestItem");
        window->contentView()->addSubview(grid);
        grid->setDelegate(source);
        grid->setDataSource(source);
    }

    // The centre of item `index` in window coordinates (the grid is flipped, the window is not).
    NSPoint centreOf(std::int64_t index) const {
        // The frame is in the grid's flipped coordinates; convertPointToView with nullptr gives
        // window coordinates, which the mouse events need.
        NSRect frame = grid->frameForItemAtIndex(index);
        return grid->convertPointToView(NSMakePoint(CGRectGetMidX(frame), CGRectGetMidY(frame)), nullptr);
    }
};

} // namespace zkv::test
