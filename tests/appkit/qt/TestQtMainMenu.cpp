/*
 * Tests the Qt form of the main NSMenu. Control with an item's key equivalent sends that item's
 * action to its target. An action no target answers sends nothing. Quit reaches the application's
 * terminate handler. F10 pops the menu up at the window's top left. mainMenu builds a bar with one
 * File submenu, and each test clears the global menu afterwards.
 */
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/events/NSMenu.h"
#include "platform/appkit/qt/QtMainMenu.h"
#include "tests/appkit/TestAppKitSupport.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <QMenu>
#include <QTest>

namespace {

using zkv::test::TestScreenController;

// "Do it" sends pressed to the controller, which records it in senders; "Unanswered" sends an
// action the controller lacks; "Quit" targets the application.
std::shared_ptr<NSMenu> mainMenu(const std::shared_ptr<TestScreenController>& owner) {
    auto bar = NSMenu::initWithTitle("");
    auto file = NSMenu::initWithTitle("File");
    file->addItemWithTitleActionKeyEquivalent("Do it", "pressed", "d")->setTarget(owner);
    file->addItemWithTitleActionKeyEquivalent("Unanswered", "noSuchAction", "u")->setTarget(owner);
    file->addItemWithTitleActionKeyEquivalent("Quit", "terminate", "q")
        ->setTarget(NSApplication::sharedApplication());
    bar->addItemWithTitleActionKeyEquivalent("File", "", "")->setSubmenu(file);
    return bar;
}

TEST(QtMainMenu, ControlWithAKeyEquivalentChoosesTheItemAndQuitQuits) {
    auto owner = TestScreenController::init("none");
    NSMenu::setMainMenu(mainMenu(owner));
    int quits = 0;
    NSApplication::setTerminateHandler([&] { ++quits; });
    auto window = zkv::test::shownWindow(NSMakeSize(100, 100));
    QWidget& widget = zkv::test::widgetOf(*window);

    QTest::keyClick(&widget, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(owner->senders.size(), 1u);
    // D without Control is not a key equivalent, and the U item's action finds no answer, so the
    // count stays at one.
    QTest::keyClick(&widget, Qt::Key_D);
    QTest::keyClick(&widget, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(owner->senders.size(), 1u);
    QTest::keyClick(&widget, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);

    // An empty key finds no item, even though the File bar item's key equivalent is empty.
    EXPECT_FALSE(zkv::qt::QtMainMenu::itemForKey(*NSMenu::mainMenu(), ""));
    // The menu and terminate handler are global, so they are reset here to keep them out of later
    // tests.
    NSMenu::setMainMenu(nullptr);
    NSApplication::setTerminateHandler(nullptr);
}

// No desktop shows a global menu bar here: F10 opens the main menu at the window's top left.
TEST(QtMainMenu, F10OpensTheMainMenuAtTheWindowsTopLeftWhereItsItemsWork) {
    auto owner = TestScreenController::init("none");
    NSMenu::setMainMenu(mainMenu(owner));
    auto window = zkv::test::shownWindow(NSMakeSize(200, 150));
    QWidget& widget = zkv::test::widgetOf(*window);
    QPoint shownAt;
    QStringList titles;
    // The callback returns false while no popup menu is active and true once it has handled one.
    zkv::test::whenModal([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return false;
        }
        shownAt = menu->pos();
        for (QAction* action : menu->actions()) {
            titles << action->text();
        }
        // Triggers the first item of the first submenu: File, then "Do it".
        menu->actions().front()->menu()->actions().front()->trigger();
        menu->close();
        return true;
    });
    QTest::keyClick(&widget, Qt::Key_F10);
    EXPECT_EQ(shownAt, widget.mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(titles, QStringList{"File"});
    EXPECT_EQ(owner->senders.size(), 1u) << "\"Do it\" chosen in the menu";
    NSMenu::setMainMenu(nullptr);
}

} // namespace
