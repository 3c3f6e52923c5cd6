#include "tests/appkit/TestAppKitSupport.h"
#include "tests/appkit/qt/QtTestSupport.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/events/NSMenu.h"
#include "platform/appkit/qt/QtMainMenu.h"

#include <QTest>

namespace {

using zkv::test::TestScreenController;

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
    QTest::keyClick(&widget, Qt::Key_D);
    QTest::keyClick(&widget, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(owner->senders.size(), 1u);
    QTest::keyClick(&widget, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);

    EXPECT_FALSE(zkv::qt::QtMainMenu::itemForKey(*NSMenu::mainMenu(), ""));
    NSMenu::setMainMenu(nullptr);
    NSApplication::setTerminateHandler(nullptr);
}

} // namespace
