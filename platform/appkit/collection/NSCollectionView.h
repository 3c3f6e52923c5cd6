// A grid of items in one section that scrolls itself by the wheel (it needs no scroll view):
// items come from the data source, made from a registered interface file and reused, laid out
// by a flow layout, and only those in view exist as views. Clicking selects: a plain click
// selects one item, Shift extends from the last clicked item, Command toggles one
// item, a click between items clears the selection, and a drag from between items selects the
// items its rectangle touches (added to the selection with Shift or Command). Highlights show
// while the mouse is down; the selection changes when it is released.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/collection/NSCollectionViewDataSource.h"
#include "platform/appkit/collection/NSCollectionViewDelegate.h"
#include "platform/appkit/collection/NSCollectionViewFlowLayout.h"
#include "platform/appkit/collection/NSCollectionViewItem.h"
#include "platform/appkit/nib/NSNib.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class NSCollectionView final : public NSView {
public:
    static std::shared_ptr<NSCollectionView> initWithFrame(NSRect frame);
    // The view keys, "selectable", "allowsMultipleSelection", "allowsEmptySelection" and a
    // "collectionViewLayout" object.
    static std::shared_ptr<NSCollectionView> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    std::shared_ptr<NSCollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<NSCollectionViewDataSource>& dataSource);
    std::shared_ptr<NSCollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NSCollectionViewDelegate>& delegate) { delegate_ = delegate; }
    const std::shared_ptr<NSCollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(const std::shared_ptr<NSCollectionViewFlowLayout>& layout);

    // The file's top-level NSCollectionViewItem (or subclass) is the item.
    void registerNibForItemWithIdentifier(const std::shared_ptr<NSNib>& nib,
                                          const NSUserInterfaceItemIdentifier& identifier);
    // A reused item of that identifier, or a new one from its interface file. An identifier that was
    // never registered, or a file without an item, is a programming error: none.
    std::shared_ptr<NSCollectionViewItem>
    makeItemWithIdentifierForIndexPath(const NSUserInterfaceItemIdentifier& identifier,
                                       const NSIndexPath& indexPath);

    // Asks the data source again for the count and the items in view.
    void reloadData();
    // The data source already holds the new count; later items move up.
    void deleteItemsAtIndexPaths(const NSIndexPathSet& indexPaths);

    std::int64_t numberOfItemsInSection(std::int64_t section) const { return section == 0 ? count_ : 0; }
    // The item shown at the index path, or none when it is out of view.
    std::shared_ptr<NSCollectionViewItem> itemAtIndexPath(const NSIndexPath& indexPath) const;
    std::vector<std::shared_ptr<NSCollectionViewItem>> visibleItems() const;
    std::optional<NSIndexPath> indexPathForItemAtPoint(NSPoint point) const;
    NSRect frameForItemAtIndex(std::int64_t item) const;

    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    const NSIndexPathSet& selectionIndexPaths() const { return selection_; }
    // Programmatic changes tell the delegate nothing, as in the original.
    void setSelectionIndexPaths(const NSIndexPathSet& indexPaths);

    // Scrolling: the top of the visible part, in points from the top of the content.
    CGFloat scrollOffset() const { return bounds().origin.y; }
    void scrollToOffset(CGFloat offset);

    bool isFlipped() const override { return true; }
    // It is its own clip view: items scrolled part-way out show only their part in view.
    bool clipsToBounds() const override { return true; }
    void viewDidMoveToWindow() override { tile(); }
    // Lays the items out again for the new size, keeping the scroll offset where it still fits.
    void resizeSubviewsWithOldSize(NSSize) override { scrollToOffset(scrollOffset()); }
    void mouseDown(const std::shared_ptr<NSEvent>& event) override;
    void mouseDragged(const std::shared_ptr<NSEvent>& event) override;
    void mouseUp(const std::shared_ptr<NSEvent>& event) override;
    void scrollWheel(const std::shared_ptr<NSEvent>& event) override;

private:
    friend class NSObject;
    explicit NSCollectionView(NSRect frame) : NSView(frame) {}
    explicit NSCollectionView(const std::shared_ptr<NSCoder>& coder);
    // The file's "collectionViewLayout"; none when missing or of another class.
    static std::shared_ptr<NSCollectionViewFlowLayout> archivedLayout(const NSCoder& coder);

    // The selection a click at `item` (-1 between items) with these modifiers asks for.
    NSIndexPathSet selectionAfterClick(std::int64_t item, std::uint64_t modifiers) const;
    void highlight(const NSIndexPathSet& indexPaths, NSCollectionViewItemHighlightState state);
    // Moves the pending selection to `target`, telling the highlight of every item that changes.
    void setPending(const NSIndexPathSet& target);
    void commitPendingSelection();
    void applySelectionToItems();
    // Makes the items that came into view and puts away those that left it.
    void tile();
    void enqueue(const std::shared_ptr<NSCollectionViewItem>& item);

    std::weak_ptr<NSCollectionViewDataSource> dataSource_;
    std::weak_ptr<NSCollectionViewDelegate> delegate_;
    std::shared_ptr<NSCollectionViewFlowLayout> layout_ = NSCollectionViewFlowLayout::layout();
    std::map<NSUserInterfaceItemIdentifier, std::shared_ptr<NSNib>> nibs_;
    std::map<NSUserInterfaceItemIdentifier, std::vector<std::shared_ptr<NSCollectionViewItem>>> reusable_;
    struct Origin {
        NSUserInterfaceItemIdentifier identifier;
        const NSNib* nib = nullptr;
    };
    std::map<const NSCollectionViewItem*, Origin> origins_;
    std::map<std::int64_t, std::shared_ptr<NSCollectionViewItem>> visible_;
    std::int64_t count_ = 0;
    bool selectable_ = false;
    bool allowsMultipleSelection_ = false;
    bool allowsEmptySelection_ = true;
    NSIndexPathSet selection_;
    std::int64_t anchor_ = -1;
    // While the mouse is down: the selection it will make.
    std::optional<NSIndexPathSet> pending_;
    // While a drag from between items runs: where it started and the selection it adds to.
    std::optional<NSPoint> bandStart_;
    NSIndexPathSet bandBase_;
};
