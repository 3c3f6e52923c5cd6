/*
 * Implements a single-section grid that scrolls by moving its own bounds origin. tile() creates
 * views only for items whose layout frame meets the bounds and returns the rest to per-identifier
 * reuse pools through enqueue. Clicks and drags build a pending selection in setPending, which
 * reports highlight changes to items and the delegate; commitPendingSelection applies the pending
 * selection on mouse-up and reports the deselected items, then the selected ones. reloadData and
 * deleteItemsAtIndexPaths re-read the count and then rescroll, which re-tiles.
 */
#include "platform/appkit/collection/NSCollectionView.h"

#include "platform/appkit/events/NSEvent.h"

#include <algorithm>
#include <iostream>

namespace {

NSIndexPath pathOf(std::int64_t item) {
    return NSIndexPath::indexPathForItemInSection(item, 0);
}

// std::set_difference needs both ranges sorted by the same order, which iterating the two sets
// gives.
NSIndexPathSet difference(const NSIndexPathSet& from, const NSIndexPathSet& without) {
    NSIndexPathSet result;
    std::set_difference(from.begin(), from.end(), without.begin(), without.end(),
                        std::inserter(result, result.end()));
    return result;
}

} // namespace

std::shared_ptr<NSCollectionView> NSCollectionView::initWithFrame(NSRect frame) {
    return construct<NSCollectionView>(frame);
}

std::shared_ptr<NSCollectionView> NSCollectionView::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    // A layout of another class is refused.
    if (coder->containsValueForKey("collectionViewLayout") && !archivedLayout(*coder)) {
        return nullptr;
    }
    return construct<NSCollectionView>(coder);
}

NSCollectionView::NSCollectionView(const std::shared_ptr<NSCoder>& coder) : NSView(coder) {
    selectable_ = coder->decodeBoolForKey("selectable");
    allowsMultipleSelection_ = coder->decodeBoolForKey("allowsMultipleSelection");
    allowsEmptySelection_ = coder->decodeBoolForKey("allowsEmptySelection", true);
    // Without a usable layout, the flow layout from the field initialiser stays.
    if (auto layout = archivedLayout(*coder)) {
        layout_ = layout;
    }
}

std::shared_ptr<NSCollectionViewFlowLayout> NSCollectionView::archivedLayout(const NSCoder& coder) {
    return std::dynamic_pointer_cast<NSCollectionViewFlowLayout>(
        coder.decodeObjectForKey("collectionViewLayout"));
}

void NSCollectionView::setDataSource(const std::shared_ptr<NSCollectionViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void NSCollectionView::setCollectionViewLayout(const std::shared_ptr<NSCollectionViewFlowLayout>& layout) {
    // A null layout is ignored, so the current one stays and nothing is re-tiled.
    if (layout) {
        layout_ = layout;
        tile();
    }
}

void NSCollectionView::registerNibForItemWithIdentifier(const std::shared_ptr<NSNib>& nib,
                                                        const NSUserInterfaceItemIdentifier& identifier) {
    // Items of the file this one replaces are not used again.
    reusable_.erase(identifier);
    if (nib) {
        nibs_[identifier] = nib;
    } else {
        nibs_.erase(identifier);
    }
}

std::shared_ptr<NSCollectionViewItem>
NSCollectionView::makeItemWithIdentifierForIndexPath(const NSUserInterfaceItemIdentifier& identifier,
                                                     const NSIndexPath&) {
    // operator[] creates an empty pool for an identifier that has none yet.
    std::vector<std::shared_ptr<NSCollectionViewItem>>& pool = reusable_[identifier];
    if (!pool.empty()) {
        std::shared_ptr<NSCollectionViewItem> item = pool.back();
        pool.pop_back();
        return item;
    }
    auto nib = nibs_.find(identifier);
    std::vector<std::shared_ptr<NSObject>> objects;
    if (nib == nibs_.end() || !nib->second->instantiateWithOwnerTopLevelObjects(nullptr, &objects)) {
        std::cerr << "no item can be made for the identifier \"" << identifier << "\"\n";
        return nullptr;
    }
    // Only the first item among the top-level objects is used; any others are discarded.
    for (const std::shared_ptr<NSObject>& object : objects) {
        if (auto item = std::dynamic_pointer_cast<NSCollectionViewItem>(object)) {
            // A view connected by the file counts as loaded: it has loaded now.
            if (item->isViewLoaded()) {
                item->viewDidLoad();
            } else {
                item->view();
            }
            // Records where the item came from, so enqueue can tell whether its file is still the
            // registered one.
            origins_[item.get()] = Origin{identifier, nib->second.get()};
            return item;
        }
    }
    std::cerr << "interface file \"" << nib->second->name() << "\" holds no collection view item\n";
    return nullptr;
}

void NSCollectionView::enqueue(const std::shared_ptr<NSCollectionViewItem>& item) {
    // Every item leaves the view hierarchy, whether or not it can be reused.
    item->view()->removeFromSuperview();
    auto origin = origins_.find(item.get());
    // Items not made by makeItemWithIdentifierForIndexPath are simply let go.
    if (origin == origins_.end()) {
        return;
    }
    // Only items of the file still registered are used again.
    auto nib = nibs_.find(origin->second.identifier);
    if (nib != nibs_.end() && nib->second.get() == origin->second.nib) {
        reusable_[origin->second.identifier].push_back(item);
    } else {
        // Forgetting the origin lets the entry go along with the item.
        origins_.erase(origin);
    }
}

void NSCollectionView::reloadData() {
    // Holds a strong reference so the view stays alive while data source calls run.
    std::shared_ptr<NSView> keep = sharedAs<NSView>();
    for (auto& [index, item] : visible_) {
        enqueue(item);
    }
    // Every in-view item is requested afresh once scrollToOffset re-tiles.
    visible_.clear();
    std::shared_ptr<NSCollectionViewDataSource> source = dataSource();
    count_ = source ? std::max<std::int64_t>(
                          0, source->collectionViewNumberOfItemsInSection(sharedAs<NSCollectionView>(), 0))
                    : 0;
    // Selected paths past the new count are dropped.
    std::erase_if(selection_, [this](const NSIndexPath& path) { return path.item() >= count_; });
    // Re-clamps the offset for the new count and re-tiles.
    scrollToOffset(scrollOffset());
}

void NSCollectionView::deleteItemsAtIndexPaths(const NSIndexPathSet& indexPaths) {
    std::shared_ptr<NSView> keep = sharedAs<NSView>();
    // An item's new index after the deletion: deleting items 1 and 3 moves item 4 to 4 − 2 = 2.
    auto shifted = [&](std::int64_t item) {
        auto before = std::count_if(indexPaths.begin(), indexPaths.end(), [&](const NSIndexPath& path) {
            return path.section() == 0 && path.item() < item;
        });
        return item - before;
    };
    std::map<std::int64_t, std::shared_ptr<NSCollectionViewItem>> moved;
    for (auto& [index, item] : visible_) {
        if (indexPaths.contains(pathOf(index))) {
            enqueue(item);
        } else {
            // Surviving views are kept and re-keyed under their new index.
            moved[shifted(index)] = item;
        }
    }
    visible_ = std::move(moved);
    NSIndexPathSet selection;
    for (const NSIndexPath& path : selection_) {
        if (!indexPaths.contains(path)) {
            selection.insert(pathOf(shifted(path.item())));
        }
    }
    selection_ = std::move(selection);
    // The shift-click anchor may no longer name the same item, so it is cleared.
    anchor_ = -1;
    std::shared_ptr<NSCollectionViewDataSource> source = dataSource();
    count_ = source ? std::max<std::int64_t>(
                          0, source->collectionViewNumberOfItemsInSection(sharedAs<NSCollectionView>(), 0))
                    : 0;
    // Views whose index lies past the new count are put away.
    std::erase_if(visible_, [this](const auto& entry) {
        bool gone = entry.first >= count_;
        if (gone) {
            enqueue(entry.second);
        }
        return gone;
    });
    scrollToOffset(scrollOffset());
}

std::shared_ptr<NSCollectionViewItem> NSCollectionView::itemAtIndexPath(const NSIndexPath& indexPath) const {
    auto found = visible_.find(indexPath.item());
    return indexPath.section() == 0 && found != visible_.end() ? found->second : nullptr;
}

std::vector<std::shared_ptr<NSCollectionViewItem>> NSCollectionView::visibleItems() const {
    std::vector<std::shared_ptr<NSCollectionViewItem>> items;
    for (const auto& [index, item] : visible_) {
        items.push_back(item);
    }
    return items;
}

std::optional<NSIndexPath> NSCollectionView::indexPathForItemAtPoint(NSPoint point) const {
    // The layout gives a negative index when no item lies under the point.
    std::int64_t item = layout_->itemAtPoint(point, count_, bounds().size.width);
    return item >= 0 ? std::optional(pathOf(item)) : std::nullopt;
}

NSRect NSCollectionView::frameForItemAtIndex(std::int64_t item) const {
    return layout_->frameForItem(item, bounds().size.width);
}

void NSCollectionView::setSelectionIndexPaths(const NSIndexPathSet& indexPaths) {
    selection_.clear();
    for (const NSIndexPath& path : indexPaths) {
        // Paths in other sections, or outside 0…count−1, are dropped silently.
        if (path.section() == 0 && path.item() >= 0 && path.item() < count_) {
            selection_.insert(path);
        }
    }
    applySelectionToItems();
}

void NSCollectionView::applySelectionToItems() {
    for (auto& [index, item] : visible_) {
        bool selected = selection_.contains(pathOf(index));
        // setSelected is called only on a real change.
        if (item->selected() != selected) {
            item->setSelected(selected);
        }
    }
}

void NSCollectionView::scrollToOffset(CGFloat offset) {
    // The offset may run from 0 to the content height minus the visible height. Content 1000 tall
    // in bounds 300 tall gives 0…700; content shorter than the bounds gives 0 only.
    CGFloat highest =
        std::max<CGFloat>(0, layout_->contentHeight(count_, bounds().size.width) - bounds().size.height);
    NSRect shown = bounds();
    shown.origin.y = std::clamp<CGFloat>(offset, 0, highest);
    setBounds(shown);
    tile();
}

void NSCollectionView::tile() {
    std::shared_ptr<NSView> keep = sharedAs<NSView>();
    std::vector<std::int64_t> inView;
    // Checks every item's frame in ascending order, so inView comes out sorted as binary_search
    // below needs.
    for (std::int64_t index = 0; index < count_; ++index) {
        if (CGRectIntersectsRect(frameForItemAtIndex(index), bounds())) {
            inView.push_back(index);
        }
    }
    std::erase_if(visible_, [&](const auto& entry) {
        bool leaving = !std::binary_search(inView.begin(), inView.end(), entry.first);
        if (leaving) {
            enqueue(entry.second);
        }
        return leaving;
    });
    std::shared_ptr<NSCollectionViewDataSource> source = dataSource();
    for (std::int64_t index : inView) {
        // operator[] inserts an empty entry when the index has no view; empty entries are erased
        // at the end.
        std::shared_ptr<NSCollectionViewItem> item = visible_[index];
        if (!item && source) {
            item = source->collectionViewItemForRepresentedObjectAtIndexPath(sharedAs<NSCollectionView>(),
                                                                             pathOf(index));
            if (!item) {
                // The data source gave no item, so the index stays without a view.
                visible_.erase(index);
                continue;
            }
            visible_[index] = item;
            // A new item shows the committed selection (not the pending one) and no highlight.
            item->setSelected(selection_.contains(pathOf(index)));
            item->setHighlightState(NSCollectionViewItemHighlightNone);
        }
        if (item) {
            item->view()->setFrame(frameForItemAtIndex(index));
            // Only items not already inside this view are added.
            if (item->view()->superview().get() != this) {
                addSubview(item->view());
            }
        }
    }
    std::erase_if(visible_, [](const auto& entry) { return !entry.second; });
}

NSIndexPathSet NSCollectionView::selectionAfterClick(std::int64_t item, std::uint64_t modifiers) const {
    bool extend = (modifiers & NSEventModifierFlagShift) != 0;
    bool toggle = (modifiers & NSEventModifierFlagCommand) != 0;
    if (item < 0) {
        // A click between items clears the selection, or keeps it when an empty selection is not
        // allowed.
        return allowsEmptySelection_ ? NSIndexPathSet() : selection_;
    }
    NSIndexPath clicked = pathOf(item);
    bool wasSelected = selection_.contains(clicked);
    if (!allowsMultipleSelection_) {
        // With single selection, a Command-click on the selected item clears it if empty is
        // allowed; any other click selects only the clicked item.
        return toggle && wasSelected && allowsEmptySelection_ ? NSIndexPathSet() : NSIndexPathSet{clicked};
    }
    NSIndexPathSet result = selection_;
    if (toggle) {
        if (!wasSelected) {
            result.insert(clicked);
        } else if (result.size() > 1 || allowsEmptySelection_) {
            result.erase(clicked);
        }
        return result;
    }
    if (extend) {
        // With no anchor, only the clicked item is added. With anchor 2, Shift-clicking 5 adds
        // items 2 through 5 to the selection.
        std::int64_t from = anchor_ >= 0 ? std::min(anchor_, item) : item;
        std::int64_t to = anchor_ >= 0 ? std::max(anchor_, item) : item;
        for (std::int64_t index = from; index <= to; ++index) {
            result.insert(pathOf(index));
        }
        return result;
    }
    return NSIndexPathSet{clicked};
}

void NSCollectionView::highlight(const NSIndexPathSet& indexPaths, NSCollectionViewItemHighlightState state) {
    // An empty set also tells the delegate nothing.
    if (indexPaths.empty()) {
        return;
    }
    for (const NSIndexPath& path : indexPaths) {
        if (std::shared_ptr<NSCollectionViewItem> item = itemAtIndexPath(path)) {
            item->setHighlightState(state);
        }
    }
    if (std::shared_ptr<NSCollectionViewDelegate> listener = delegate()) {
        listener->collectionViewDidChangeItemsAtIndexPathsToHighlightState(sharedAs<NSCollectionView>(),
                                                                           indexPaths, state);
    }
}

void NSCollectionView::setPending(const NSIndexPathSet& target) {
    // The highlight state a path would have if `pending` were committed, relative to the current
    // selection.
    auto stateIn = [this](const NSIndexPathSet& pending, const NSIndexPath& path) {
        bool selected = selection_.contains(path);
        bool willBe = pending.contains(path);
        if (willBe && !selected) {
            return NSCollectionViewItemHighlightForSelection;
        }
        return !willBe && selected ? NSCollectionViewItemHighlightForDeselection
                                   : NSCollectionViewItemHighlightNone;
    };
    // Without an earlier pending selection, the comparison is against the selection itself.
    NSIndexPathSet before = pending_.value_or(selection_);
    NSIndexPathSet touched = before;
    touched.insert(target.begin(), target.end());
    // The union covers every path whose state could differ between `before` and `target`.
    touched.insert(selection_.begin(), selection_.end());
    std::map<NSCollectionViewItemHighlightState, NSIndexPathSet> changes;
    for (const NSIndexPath& path : touched) {
        NSCollectionViewItemHighlightState now = stateIn(target, path);
        // Only paths whose state changes are reported, grouped by their new state.
        if (now != stateIn(before, path)) {
            changes[now].insert(path);
        }
    }
    pending_ = target;
    for (NSCollectionViewItemHighlightState state :
         {NSCollectionViewItemHighlightForSelection, NSCollectionViewItemHighlightForDeselection,
          NSCollectionViewItemHighlightNone}) {
        // operator[] yields empty sets for states with no changes, and highlight ignores those.
        highlight(changes[state], state);
    }
}

void NSCollectionView::mouseDown(const std::shared_ptr<NSEvent>& event) {
    if (!selectable_) {
        NSView::mouseDown(event);
        return;
    }
    std::shared_ptr<NSView> keep = sharedAs<NSView>();
    NSPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    std::int64_t item = layout_->itemAtPoint(point, count_, bounds().size.width);
    NSEventModifierFlags flags = event->modifierFlags();
    // A Shift-click does not move the anchor, so repeated Shift-clicks all extend from the last
    // plain or Command-click.
    if (item >= 0 && (flags & NSEventModifierFlagShift) == 0) {
        anchor_ = item;
    }
    bandStart_.reset();
    // A band starts only between items and only with multiple selection. Shift or Command makes it
    // add to the current selection instead of replacing it.
    if (item < 0 && allowsMultipleSelection_) {
        bandStart_ = point;
        bool adding = (flags & (NSEventModifierFlagShift | NSEventModifierFlagCommand)) != 0;
        bandBase_ = adding ? selection_ : NSIndexPathSet();
    }
    // Cleared first so setPending compares against the committed selection.
    pending_.reset();
    if (!bandStart_) {
        setPending(selectionAfterClick(item, flags));
    } else {
        // A band that would start out empty keeps the current selection when an empty selection is
        // not allowed.
        setPending(allowsEmptySelection_ || !bandBase_.empty() ? bandBase_ : selection_);
    }
}

void NSCollectionView::mouseDragged(const std::shared_ptr<NSEvent>& event) {
    if (!bandStart_ || !pending_) {
        NSView::mouseDragged(event);
        return;
    }
    std::shared_ptr<NSView> keep = sharedAs<NSView>();
    NSPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    // Standardising keeps the width and height positive when dragging up or left.
    NSRect band = CGRectStandardize(
        NSMakeRect(bandStart_->x, bandStart_->y, point.x - bandStart_->x, point.y - bandStart_->y));
    // Rebuilt from the base on each drag, so items the band leaves drop out again.
    NSIndexPathSet target = bandBase_;
    for (std::int64_t index = 0; index < count_; ++index) {
        if (CGRectIntersectsRect(frameForItemAtIndex(index), band)) {
            target.insert(pathOf(index));
        }
    }
    setPending(target);
}

void NSCollectionView::mouseUp(const std::shared_ptr<NSEvent>& event) {
    // No pending selection means the press was not handled here, so the superclass gets the
    // release.
    if (!pending_) {
        NSView::mouseUp(event);
        return;
    }
    bandStart_.reset();
    commitPendingSelection();
}

void NSCollectionView::commitPendingSelection() {
    std::shared_ptr<NSCollectionView> keep = sharedAs<NSCollectionView>();
    // Copied before the reset, because pending_ must be empty by the time the delegate is called.
    NSIndexPathSet target = *pending_;
    pending_.reset();
    NSIndexPathSet added = difference(target, selection_);
    NSIndexPathSet removed = difference(selection_, target);
    selection_ = target;
    // Selected before the highlight ends, so an item that shows its highlight keeps showing it.
    applySelectionToItems();
    NSIndexPathSet changed = added;
    changed.insert(removed.begin(), removed.end());
    // Only added and removed paths carry a highlight, so only they are cleared.
    highlight(changed, NSCollectionViewItemHighlightNone);
    std::shared_ptr<NSCollectionViewDelegate> listener = delegate();
    // Deselections are reported before selections.
    if (listener && !removed.empty()) {
        listener->collectionViewDidDeselectItemsAtIndexPaths(keep, removed);
    }
    if (listener && !added.empty()) {
        listener->collectionViewDidSelectItemsAtIndexPaths(keep, added);
    }
}

void NSCollectionView::scrollWheel(const std::shared_ptr<NSEvent>& event) {
    // A positive delta moves toward the top: an offset of 100 with a delta of 30 becomes 70, then
    // is clamped.
    scrollToOffset(scrollOffset() - event->scrollingDeltaY());
}
