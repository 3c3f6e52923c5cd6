/*
 * Keeps the items as a menu and the selection as an index into it, with -1 for none. Every change
 * to items or selection calls changed() so the control redraws. In pop-up mode adding the first
 * item selects it; a pull-down keeps -1 and shows its first item as the title. setTitle both adds
 * and selects by title. Drawing reuses NSButtonCell's bezel and title drawing and adds a chevron.
 */
#include "platform/appkit/controls/NSPopUpButtonCell.h"

#include "platform/appkit/NSBezierPath.h"

#include <algorithm>

std::shared_ptr<NSMenu> NSPopUpButtonCell::choiceMenu() {
    auto menu = NSMenu::initWithTitle("");
    menu->setAutoenablesItems(false);
    return menu;
}

std::shared_ptr<NSPopUpButtonCell> NSPopUpButtonCell::initTextCellPullsDown(const std::string& title,
                                                                            bool pullsDown) {
    return construct<NSPopUpButtonCell>(title, pullsDown);
}

std::shared_ptr<NSPopUpButtonCell> NSPopUpButtonCell::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<NSPopUpButtonCell>(coder);
}

NSPopUpButtonCell::NSPopUpButtonCell(const std::string& title, bool pullsDown) : pullsDown_(pullsDown) {
    // Pop-up titles default to left alignment rather than the cell's natural alignment. An empty
    // title adds no item.
    setAlignment(NSTextAlignmentLeft);
    if (!title.empty()) {
        addItemWithTitle(title);
    }
}

NSPopUpButtonCell::NSPopUpButtonCell(const std::shared_ptr<NSCoder>& coder)
    : NSButtonCell(coder), pullsDown_(coder->decodeBoolForKey("pullsDown")) {
    // An archived alignment wins; otherwise left, as for cells made in code.
    setAlignment(static_cast<NSTextAlignment>(coder->decodeIntForKey("alignment", NSTextAlignmentLeft)));
    std::string items = coder->decodeStringForKey("items");
    std::size_t start = 0;
    // Titles are split at each '\n'. Example: "a\nb" adds "a" (end 1, start 2), then "b" (find
    // fails, end 3, start 4), then stops. A trailing "\n" yields a last empty title, and an empty
    // string adds nothing.
    while (!items.empty() && start <= items.size()) {
        std::size_t end = std::min(items.find('\n', start), items.size());
        addItemWithTitle(items.substr(start, end - start));
        start = end + 1;
    }
}

void NSPopUpButtonCell::addItemWithTitle(const std::string& title) {
    menu_->addItemWithTitleActionKeyEquivalent(title, "", "");
    // Only the first item added to an unselected pop-up becomes selected; later items leave the
    // selection alone.
    if (selected_ < 0 && !pullsDown_) {
        selected_ = 0;
    }
    changed();
}

void NSPopUpButtonCell::addItemsWithTitles(const std::vector<std::string>& titles) {
    for (const std::string& title : titles) {
        addItemWithTitle(title);
    }
}

void NSPopUpButtonCell::removeAllItems() {
    menu_->removeAllItems();
    selected_ = -1;
    changed();
}

std::vector<std::string> NSPopUpButtonCell::itemTitles() const {
    std::vector<std::string> titles;
    for (const std::shared_ptr<NSMenuItem>& item : menu_->itemArray()) {
        titles.push_back(item->title());
    }
    return titles;
}

std::shared_ptr<NSMenuItem> NSPopUpButtonCell::selectedItem() const {
    return selected_ >= 0 ? menu_->itemAtIndex(static_cast<std::size_t>(selected_)) : nullptr;
}

std::string NSPopUpButtonCell::titleOfSelectedItem() const {
    std::shared_ptr<NSMenuItem> item = selectedItem();
    return item ? item->title() : std::string();
}

void NSPopUpButtonCell::selectItemAtIndex(std::int64_t index) {
    // An index at or past the count is ignored and keeps the current selection.
    if (index >= static_cast<std::int64_t>(menu_->numberOfItems())) {
        return;
    }
    // Any negative index becomes -1, so selected_ stays between -1 and the last index. Example: -5
    // stores -1.
    selected_ = std::max<std::int64_t>(index, -1);
    changed();
}

void NSPopUpButtonCell::selectItemWithTitle(const std::string& title) {
    std::vector<std::string> titles = itemTitles();
    auto found = std::find(titles.begin(), titles.end(), title);
    // The first item with the title is chosen. A title not present clears the selection.
    selectItemAtIndex(found == titles.end() ? -1 : found - titles.begin());
}

std::string NSPopUpButtonCell::title() const {
    if (pullsDown_) {
        std::shared_ptr<NSMenuItem> first = menu_->itemAtIndex(0);
        // An empty pull-down shows an empty title.
        return first ? first->title() : std::string();
    }
    return titleOfSelectedItem();
}

void NSPopUpButtonCell::setTitle(const std::string& title) {
    // As in the original: the title names the item to select, adding it when it is missing.
    if (title.empty()) {
        return;
    }
    std::vector<std::string> titles = itemTitles();
    // A title not yet in the menu is appended first, so the selection below always finds it.
    if (std::find(titles.begin(), titles.end(), title) == titles.end()) {
        addItemWithTitle(title);
    }
    selectItemWithTitle(title);
}

NSSize NSPopUpButtonCell::cellSize() const {
    static constexpr CGFloat heights[] = {26, 22, 18};
    // The height comes from the control size (regular 26, small 22, mini 18); a value out of range
    // falls back to 26.
    CGFloat height = controlSize() >= NSControlSizeRegular && controlSize() <= NSControlSizeMini
                         ? heights[controlSize()]
                         : heights[0];
    CGFloat widest = 0;
    for (const std::string& each : itemTitles()) {
        widest = std::max(widest, attributedText(each, nullptr)->size().width);
    }
    // 36 points beyond the widest item title leave room for the insets and the chevron. Example: a
    // widest title of 64 gives 100 wide.
    return NSMakeSize(widest + 36, height);
}

void NSPopUpButtonCell::drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView) {
    if (isBordered()) {
        drawBezelWithFrameInView(cellFrame, controlView);
    }
    // The title is inset 8 points from the left and ends 22 points short of the right edge, clear
    // of the chevron.
    NSRect titleFrame = NSMakeRect(cellFrame.origin.x + 8, cellFrame.origin.y, cellFrame.size.width - 30,
                                   cellFrame.size.height);
    auto text = attributedText(title(), isEnabled() ? NSColor::blackColor() : NSColor::grayColor());
    drawTitleWithFrameInView(text, titleFrame, controlView);
    // One chevron pointing down at the right-hand end.
    CGFloat cx = CGRectGetMaxX(cellFrame) - 12;
    CGFloat cy = CGRectGetMidY(cellFrame);
    auto arrow = NSBezierPath::bezierPath();
    // The chevron is 7 wide and 4 tall, centred 12 points in from the right. In the flipped
    // control view a larger y is lower, so the middle point at cy + 2 is the downward tip.
    arrow->moveToPoint(NSMakePoint(cx - 3.5, cy - 2));
    arrow->lineToPoint(NSMakePoint(cx, cy + 2));
    arrow->lineToPoint(NSMakePoint(cx + 3.5, cy - 2));
    NSColor::darkGrayColor()->setStroke();
    arrow->stroke();
}
