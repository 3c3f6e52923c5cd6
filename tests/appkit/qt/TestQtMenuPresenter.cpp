/*
 * Tests how menus open and answer under Qt. A pop-up button's menu choice changes its selected
 * title and sends its action once. Closing the menu without a choice leaves everything as it was.
 * A context menu sends the chosen item to its target and shows disabled items as such.
 * chooseWhenOpen arranges the choice before the press that opens the menu, and it records what the
 * menu listed.
 */
#include "platform/appkit/controls/NSPopUpButton.h"
#include "tests/appkit/TestAppKitSupport.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <QTest>

namespace {

using zkv::test::TestScreenController;

// Chooses the entry titled `title` in the open menu, as the user would with the keyboard.
void chooseWhenOpen(const QString& title, std::vector<QString>& seen) {
    // Each entry goes into seen, with " (off)" added when it is disabled. A matching title becomes
    // the active action and Return picks it; an empty title presses Escape instead, which closes
    // the menu without a choice.
    zkv::test::whenModal([title, &seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return false;
        }
        for (QAction* action : menu->actions()) {
            seen.push_back(action->text() + (action->isEnabled() ? "" : " (off)"));
            if (action->text() == title) {
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, title.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
        return true;
    });
}

// A pop-up button at (20, 20, 120, 26) in a 300 × 200 window.
struct PopUpWindow {
    std::shared_ptr<TestScreenController> owner = TestScreenController::init("none");
    std::shared_ptr<NSWindow> window = zkv::test::shownWindow(NSMakeSize(300, 200));
    std::shared_ptr<NSPopUpButton> popUp =
        NSPopUpButton::initWithFramePullsDown(NSMakeRect(20, 20, 120, 26), false);

    PopUpWindow() {
        window->contentView()->addSubview(popUp);
        // Clears any default items so that the menu holds just the two titles added next.
        popUp->removeAllItems();
        popUp->addItemsWithTitles({"JPEG", "PNG"});
        popUp->setTarget(owner);
        popUp->setAction("pressed");
    }
    void press() {
        // The point (40, 30) lies inside the button, whose frame runs from x 20 to 140 and from y
        // 20 to 46.
        QTest::mouseClick(&zkv::test::widgetOf(*window), Qt::LeftButton, Qt::NoModifier,
                          zkv::test::widgetPoint(*window, NSMakePoint(40, 30)));
    }
};

TEST(QtMenuPresenter, APopUpsMenuChoiceChangesItsSelectedTitle) {
    PopUpWindow ui;
    std::vector<QString> seen;
    chooseWhenOpen("PNG", seen);
    ui.press();
    EXPECT_EQ(seen, (std::vector<QString>{"JPEG", "PNG"}));
    EXPECT_EQ(ui.popUp->titleOfSelectedItem(), "PNG");
    EXPECT_EQ(ui.owner->senders.size(), 1u);
    // Once the menu has closed, the button is no longer drawn pressed.
    EXPECT_FALSE(ui.popUp->isHighlighted());
}

TEST(QtMenuPresenter, AMenuClosedWithoutAChoiceChangesNothing) {
    PopUpWindow ui;
    std::vector<QString> seen;
    chooseWhenOpen("", seen);
    ui.press();
    EXPECT_EQ(ui.popUp->titleOfSelectedItem(), "JPEG");
    EXPECT_TRUE(ui.owner->senders.empty());
}

TEST(QtMenuPresenter, AContextMenuSendsTheChosenItemToItsTargetAndKeepsDisabledOnesOff) {
    auto owner = TestScreenController::init("none");
    auto window = zkv::test::shownWindow(NSMakeSize(300, 200));
    auto menu = NSMenu::initWithTitle("");
    // Keeps the setEnabled(false) below in force, so the disabled item shows as " (off)".
    menu->setAutoenablesItems(false);
    auto convert = menu->addItemWithTitleActionKeyEquivalent("Convert 2 items", "pressed", "");
    convert->setTarget(owner);
    auto remove = menu->addItemWithTitleActionKeyEquivalent("Delete 2 items", "pressed", "");
    remove->setTarget(owner);
    remove->setEnabled(false);
    std::vector<QString> seen;
    chooseWhenOpen("Convert 2 items", seen);
    EXPECT_TRUE(
        menu->popUpMenuPositioningItemAtLocationInView(nullptr, NSMakePoint(10, 10), window->contentView()));
    EXPECT_EQ(seen, (std::vector<QString>{"Convert 2 items", "Delete 2 items (off)"}));
    ASSERT_EQ(owner->senders.size(), 1u);
    // The sender is the chosen menu item itself.
    EXPECT_EQ(owner->senders[0], convert);
}

} // namespace
