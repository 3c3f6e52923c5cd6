/*
 * Runs buttons, button cells, pop-ups, menus and text fields through a simulated window. Mouse
 * events built with NSEvent::mouseEvent pass through a WindowEventRouter to the control under the
 * point, and each action reaches a TestScreenController whose senders list grows by one sender per
 * action. ScriptedMenus is installed as the global MenuPresenter to answer pop-up menus with a
 * fixed index, recording what it was shown in static fields. Tests that install one end with
 * install(nullptr), so later tests run without a presenter. Cells, archives and attributed titles
 * are checked directly, without a window.
 */
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/controls/NSPopUpButton.h"
#include "platform/appkit/events/MenuPresenter.h"
#include "platform/appkit/events/NSMenu.h"
#include "platform/appkit/events/WindowEventRouter.h"
#include "tests/appkit/TestAppKitSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using zkv::test::TestScreenController;

// Answers every menu with a fixed choice and remembers what it was shown.
class ScriptedMenus final : public zkv::MenuPresenter {
public:
    // choice_ is the index popUp returns for every menu; the pop-up test passes -1 for a menu
    // closed without a choice.
    explicit ScriptedMenus(int choice) : choice_(choice) {}
    int popUp(NSMenu& menu, NSPoint location, NSView* view) override {
        // shown is rebuilt on each call, so it holds only the last menu. Separators become "-",
        // and items the menu reports disabled get " (off)" appended, so the menu's own enabling
        // rules decide the suffix.
        shown.clear();
        for (const auto& item : menu.itemArray()) {
            shown.push_back(
                item->isSeparatorItem() ? "-" : item->title() + (menu.isItemEnabled(*item) ? "" : " (off)"));
        }
        where = location;
        inView = view;
        return choice_;
    }
    // These fields are static so a test can read them after install() has taken the presenter;
    // install(nullptr) does not reset them.
    inline static std::vector<std::string> shown;
    inline static NSPoint where;
    inline static NSView* inView = nullptr;

private:
    int choice_;
};

// A screen with one button in a window, and a router to press it.
struct ButtonWindow {
    // Members initialise in declaration order, so window exists before router is built from it.
    // The owner's view fills the 200x100 content, so the button frame (10,10,100,30) covers points
    // like (20,20) and (50,25) but not (150,80).
    std::shared_ptr<TestScreenController> owner = TestScreenController::init("none");
    std::shared_ptr<NSWindow> window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 200, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    std::shared_ptr<NSButton> button = NSButton::initWithFrame(NSMakeRect(10, 10, 100, 30));
    zkv::WindowEventRouter router{window};

    ButtonWindow() {
        owner->view()->setFrame(NSMakeRect(0, 0, 200, 100));
        owner->view()->addSubview(button);
        window->contentView()->addSubview(owner->view());
        // The owner answers "pressed" by recording the sender, which the menu enabling test also
        // relies on.
        button->setAction("pressed");
    }
    void send(NSEventType type, NSPoint point) {
        // Every event is sent with no modifier flags.
        router.sendEvent(NSEvent::mouseEvent(type, point, 0, window, 1));
    }
};

// Highlighting follows the pointer while the button is held: dragging to (150,80) leaves the
// frame, and dragging back to (50,25) re-enters it. A release inside sends exactly one action,
// with the button as sender.
TEST(NSButton, HighlightsWhileHeldAndActsOnReleaseInside) {
    ButtonWindow ui;
    ui.button->setTarget(ui.owner);
    ui.send(NSEventTypeLeftMouseDown, NSMakePoint(20, 20));
    EXPECT_TRUE(ui.button->isHighlighted());
    ui.send(NSEventTypeLeftMouseDragged, NSMakePoint(150, 80));
    EXPECT_FALSE(ui.button->isHighlighted());
    ui.send(NSEventTypeLeftMouseDragged, NSMakePoint(50, 25));
    EXPECT_TRUE(ui.button->isHighlighted());
    ui.send(NSEventTypeLeftMouseUp, NSMakePoint(50, 25));
    EXPECT_FALSE(ui.button->isHighlighted());
    ASSERT_EQ(ui.owner->senders.size(), 1u);
    EXPECT_EQ(ui.owner->senders[0], ui.button);

    // Released outside: no action.
    ui.send(NSEventTypeLeftMouseDown, NSMakePoint(20, 20));
    // The release at (150,80) is outside the button, so no second action is sent.
    ui.send(NSEventTypeLeftMouseUp, NSMakePoint(150, 80));
    EXPECT_EQ(ui.owner->senders.size(), 1u);

    // Disabled: neither highlight nor action.
    ui.button->setEnabled(false);
    // Once disabled, the button neither highlights on press nor acts on release, even at a point
    // inside it.
    ui.send(NSEventTypeLeftMouseDown, NSMakePoint(20, 20));
    EXPECT_FALSE(ui.button->isHighlighted());
    ui.send(NSEventTypeLeftMouseUp, NSMakePoint(20, 20));
    EXPECT_EQ(ui.owner->senders.size(), 1u);
}

// No target is set, yet the owner still receives the action, because the owner's view is a
// superview of the button.
TEST(NSButton, WithoutATargetTheActionGoesUpTheResponderChain) {
    ButtonWindow ui;
    ui.send(NSEventTypeLeftMouseDown, NSMakePoint(20, 20));
    ui.send(NSEventTypeLeftMouseUp, NSMakePoint(20, 20));
    EXPECT_EQ(ui.owner->senders.size(), 1u);
}

// performClick with a null sender changes state the way a release does. Push-on/push-off flips Off
// to On and back, while momentary push-in leaves the state Off.
TEST(NSButton, ButtonsThatShowStateTurnItOnRelease) {
    ButtonWindow ui;
    ui.button->setButtonType(NSButtonTypePushOnPushOff);
    ui.button->performClick(nullptr);
    EXPECT_EQ(ui.button->state(), NSControlStateValueOn);
    ui.button->performClick(nullptr);
    EXPECT_EQ(ui.button->state(), NSControlStateValueOff);
    ui.button->setButtonType(NSButtonTypeMomentaryPushIn);
    ui.button->performClick(nullptr);
    EXPECT_EQ(ui.button->state(), NSControlStateValueOff);
}

// Each button type fixes the pair of masks a cell draws by. The literal 12 is compared exactly as
// written, and streaming each.type names the failing case.
TEST(NSButtonCell, ButtonTypesSetTheMasksTheCellDrawsBy) {
    struct Case {
        NSButtonType type;
        NSCellStyleMask highlights;
        NSCellStyleMask shows;
    };
    const Case cases[] = {
        {NSButtonTypeMomentaryPushIn, NSPushInCellMask | NSChangeGrayCellMask, NSNoCellMask},
        {NSButtonTypePushOnPushOff, NSPushInCellMask | NSChangeGrayCellMask, 12},
        {NSButtonTypeToggle, NSPushInCellMask | NSContentsCellMask, NSContentsCellMask},
        {NSButtonTypeMomentaryChange, NSContentsCellMask, NSNoCellMask},
        {NSButtonTypeOnOff, 12, 12},
    };
    for (const Case& each : cases) {
        auto cell = NSButtonCell::initTextCell("t");
        cell->setButtonType(each.type);
        EXPECT_EQ(cell->highlightsBy(), each.highlights) << each.type;
        EXPECT_EQ(cell->showsStateBy(), each.shows) << each.type;
    }
}

// Each archived number is unusable as a setting: too large, fractional, negative beyond range, or
// NaN. The cell ignores them and keeps the values of a freshly made text cell.
TEST(NSButtonCell, NumbersOfAnArchiveThatAreNoSettingKeepTheDefaults) {
    auto coder = NSCoder::coder();
    coder->encodeDoubleForKey(1e60, "bezelStyle");
    coder->encodeDoubleForKey(2.5, "imagePosition");
    coder->encodeDoubleForKey(-1e300, "highlightsBy");
    coder->encodeDoubleForKey(std::numeric_limits<double>::quiet_NaN(), "alignment");
    auto cell = NSButtonCell::initWithCoder(coder);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->bezelStyle(), NSBezelStyleRounded);
    EXPECT_EQ(cell->imagePosition(), NSNoImage);
    EXPECT_EQ(cell->highlightsBy(), NSButtonCell::initTextCell("t")->highlightsBy());
    EXPECT_EQ(cell->alignment(), NSButtonCell::initTextCell("t")->alignment());
}

// Until it is set, attributedTitle is derived from the plain title. Once set, it comes back as the
// very same object and title becomes its string. A later setTitle replaces it with a newly derived
// one.
TEST(NSButtonCell, TheAttributedTitleFollowsThePlainOneUntilSet) {
    auto cell = NSButtonCell::initTextCell("Convert");
    EXPECT_EQ(cell->attributedTitle()->string(), "Convert");
    auto custom = NSAttributedString::initWithStringAttributes(
        "QIRVO 2", {{std::string(NSForegroundColorAttributeName), NSColor::whiteColor()}});
    cell->setAttributedTitle(custom);
    EXPECT_EQ(cell->title(), "QIRVO 2");
    EXPECT_EQ(cell->attributedTitle(), custom);
    cell->setTitle("Back");
    EXPECT_EQ(cell->attributedTitle()->string(), "Back");
}

// A pop-up, made with pullsDown false, starts with one selected item bearing the initial title.
// Removing every item leaves index -1 and an empty title, and adding to an empty list selects the
// first item. Index 5 is out of range, so the selection stays put. Setting an unknown title
// appends it as a new item and selects it.
TEST(NSPopUpButtonCell, ItemsAndSelection) {
    auto cell = NSPopUpButtonCell::initTextCellPullsDown("First", false);
    EXPECT_EQ(cell->titleOfSelectedItem(), "First");
    cell->removeAllItems();
    EXPECT_EQ(cell->indexOfSelectedItem(), -1);
    EXPECT_EQ(cell->titleOfSelectedItem(), "");
    cell->addItemsWithTitles({"JPEG", "PNG"});
    EXPECT_EQ(cell->titleOfSelectedItem(), "JPEG");
    EXPECT_EQ(cell->title(), "JPEG");
    cell->selectItemAtIndex(5);
    EXPECT_EQ(cell->titleOfSelectedItem(), "JPEG");
    cell->selectItemWithTitle("PNG");
    EXPECT_EQ(cell->indexOfSelectedItem(), 1);
    cell->setTitle("TIFF");
    EXPECT_EQ(cell->itemTitles(), (std::vector<std::string>{"JPEG", "PNG", "TIFF"}));
    EXPECT_EQ(cell->titleOfSelectedItem(), "TIFF");

    // A pull-down keeps no selection: its index stays -1, and its title is the first item's.
    auto pullDown = NSPopUpButtonCell::initTextCellPullsDown("", true);
    pullDown->addItemsWithTitles({"Actions", "Delete"});
    EXPECT_EQ(pullDown->indexOfSelectedItem(), -1);
    EXPECT_EQ(pullDown->title(), "Actions");
}

// The pop-up frame (10,50,120,26) contains (20,60), which lies above the button's top edge at
// y=40. The presenter answers 1, so "PNG" is selected and one action is sent. The presenter was
// also handed the pop-up as its view.
TEST(NSPopUpButton, APressChoosesFromTheMenuAndSendsTheAction) {
    ButtonWindow ui;
    auto popUp = NSPopUpButton::initWithFramePullsDown(NSMakeRect(10, 50, 120, 26), false);
    ui.owner->view()->addSubview(popUp);
    popUp->addItemsWithTitles({"JPEG", "PNG"});
    popUp->setTarget(ui.owner);
    popUp->setAction("pressed");

    zkv::MenuPresenter::install(std::make_unique<ScriptedMenus>(1));
    ui.send(NSEventTypeLeftMouseDown, NSMakePoint(20, 60));
    ui.send(NSEventTypeLeftMouseUp, NSMakePoint(20, 60));
    EXPECT_EQ(ScriptedMenus::shown, (std::vector<std::string>{"JPEG", "PNG"}));
    EXPECT_EQ(ScriptedMenus::inView, popUp.get());
    EXPECT_EQ(popUp->titleOfSelectedItem(), "PNG");
    EXPECT_EQ(ui.owner->senders.size(), 1u);

    // Closed without a choice: nothing changes.
    zkv::MenuPresenter::install(std::make_unique<ScriptedMenus>(-1));
    ui.send(NSEventTypeLeftMouseDown, NSMakePoint(20, 60));
    EXPECT_EQ(popUp->titleOfSelectedItem(), "PNG");
    EXPECT_EQ(ui.owner->senders.size(), 1u);
    // Removing the presenter keeps it from answering menus in later tests.
    zkv::MenuPresenter::install(nullptr);
}

// With autoenabling on, an item with a target is enabled only if that target answers its action,
// and a false enabled flag always disables it. Turning autoenabling off leaves only the flag, so
// "Unanswered" becomes enabled while "Flagged" stays off. Index 3 is the separator, which reports
// disabled.
TEST(NSMenu, ItemsAreEnabledByTheirFlagOrByTheirTarget) {
    auto owner = TestScreenController::init("none");
    auto menu = NSMenu::initWithTitle("");
    auto answered = menu->addItemWithTitleActionKeyEquivalent("Answered", "pressed", "");
    answered->setTarget(owner);
    auto unanswered = menu->addItemWithTitleActionKeyEquivalent("Unanswered", "noSuchAction", "");
    unanswered->setTarget(owner);
    auto flagged = menu->addItemWithTitleActionKeyEquivalent("Flagged", "pressed", "");
    flagged->setEnabled(false);
    menu->addItem(NSMenuItem::separatorItem());
    EXPECT_TRUE(menu->isItemEnabled(*answered));
    EXPECT_FALSE(menu->isItemEnabled(*unanswered));
    EXPECT_FALSE(menu->isItemEnabled(*flagged));
    menu->setAutoenablesItems(false);
    EXPECT_TRUE(menu->isItemEnabled(*unanswered));
    EXPECT_FALSE(menu->isItemEnabled(*flagged));
    EXPECT_FALSE(menu->isItemEnabled(*menu->itemAtIndex(3)));
}

// With no presenter installed, popping up returns false and sends nothing. With one answering 0,
// it returns true, passes (3,4) through as the location and sends the first item's action with
// that item as sender.
TEST(NSMenu, APopUpReturnsWhenClosedAndSendsTheChosenItem) {
    auto owner = TestScreenController::init("none");
    auto view = NSView::initWithFrame(NSMakeRect(0, 0, 50, 50));
    auto menu = NSMenu::initWithTitle("");
    menu->setAutoenablesItems(false);
    auto convert = menu->addItemWithTitleActionKeyEquivalent("Convert All items", "pressed", "");
    convert->setTarget(owner);
    menu->addItem(NSMenuItem::separatorItem());
    auto remove = menu->addItemWithTitleActionKeyEquivalent("Delete selected items", "pressed", "");
    remove->setTarget(owner);
    remove->setEnabled(false);

    EXPECT_FALSE(menu->popUpMenuPositioningItemAtLocationInView(nullptr, NSMakePoint(1, 2), view));

    zkv::MenuPresenter::install(std::make_unique<ScriptedMenus>(0));
    EXPECT_TRUE(menu->popUpMenuPositioningItemAtLocationInView(nullptr, NSMakePoint(3, 4), view));
    EXPECT_EQ(ScriptedMenus::shown,
              (std::vector<std::string>{"Convert All items", "-", "Delete selected items (off)"}));
    EXPECT_TRUE(CGPointEqualToPoint(ScriptedMenus::where, NSMakePoint(3, 4)));
    ASSERT_EQ(owner->senders.size(), 1u);
    EXPECT_EQ(owner->senders[0], convert);

    // A disabled item cannot be sent even when the window system reports it.
    zkv::MenuPresenter::install(std::make_unique<ScriptedMenus>(2));
    menu->popUpMenuPositioningItemAtLocationInView(nullptr, NSMakePoint(3, 4), view);
    EXPECT_EQ(owner->senders.size(), 1u);
    zkv::MenuPresenter::install(nullptr);
}

// The attributed value is derived from the plain string and carries the field's text colour at
// index 0. An attributed value that is set comes back as the same object, until setStringValue
// replaces it with a newly derived one.
TEST(NSTextField, PlainAndAttributedValues) {
    auto field = NSTextField::initWithFrame(NSZeroRect);
    field->setStringValue("12 Photos");
    EXPECT_EQ(field->attributedStringValue()->string(), "12 Photos");
    auto colour = field->attributedStringValue()->attributeAtIndexEffectiveRange(
        NSForegroundColorAttributeName, 0, nullptr);
    EXPECT_EQ(colour, field->textColor());
    auto title = NSAttributedString::initWithStringAttributes("QIRVO HEIC Converter", {});
    field->setAttributedStringValue(title);
    EXPECT_EQ(field->stringValue(), "QIRVO HEIC Converter");
    EXPECT_EQ(field->attributedStringValue(), title);
    field->setStringValue("1 Photos");
    EXPECT_NE(field->attributedStringValue(), title);
    EXPECT_EQ(field->attributedStringValue()->string(), "1 Photos");
}

} // namespace
