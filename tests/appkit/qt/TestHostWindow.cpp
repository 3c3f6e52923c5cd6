#include "platform/appkit/NSApplication.h"
#include "platform/appkit/qt/HostWindow.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<NSWindow> shownFramelessWindow() {
    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 300, 200), NSWindowStyleMaskTitled | NSWindowStyleMaskClosable,
        NSBackingStoreBuffered, false);
    window->setTitlebarAppearsTransparent(true);
    window->setTitleVisibility(NSWindowTitleHidden);
    window->makeKeyAndOrderFront(nullptr);
    return window;
}

// Lets go of the window it is in when pressed, as a screen that closes its window for good does.
class ReleasingView final : public NSView {
public:
    static std::shared_ptr<ReleasingView> initWithFrame(NSRect frame) {
        return construct<ReleasingView>(frame);
    }
    void mouseDown(const std::shared_ptr<NSEvent>&) override { holder.reset(); }
    std::shared_ptr<NSWindow> holder;

private:
    friend class NSObject;
    using NSView::NSView;
};

TEST(HostWindow, TheCloseButtonClosesTheWindow) {
    auto window = shownFramelessWindow();
    ASSERT_TRUE(window->isVisible());
    QWidget& widget = zkv::test::widgetOf(*window);
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 14));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(widget.isVisible());
}

// As on the Linux desktop: the application ends with its last window, whichever way it is closed.
TEST(HostWindow, ClosingTheLastShownWindowTerminatesTheApplication) {
    int terminations = 0;
    NSApplication::setTerminateHandler([&] { ++terminations; });
    auto first = shownFramelessWindow();
    auto second = zkv::test::shownWindow(NSMakeSize(100, 100));
    // A close from the window system: a real close event.
    zkv::test::widgetOf(*second).close();
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(terminations, 0) << "another window is still shown";
    QTest::mouseClick(&zkv::test::widgetOf(*first), Qt::LeftButton, Qt::NoModifier, QPoint(20, 14));
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(terminations, 1);
    NSApplication::setTerminateHandler(nullptr);
}

TEST(HostWindow, AWindowReleasedInsideItsOwnEventHandlerLosesItsWidgetAfterwards) {
    auto window = shownFramelessWindow();
    auto view = ReleasingView::initWithFrame(NSMakeRect(0, 0, 300, 100));
    window->contentView()->addSubview(view);
    QPointer<QWidget> widget = &zkv::test::widgetOf(*window);
    view->holder = std::move(window);
    QTest::mousePress(widget.data(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    ASSERT_FALSE(view->holder);
    // Still there once its handler has returned, hidden, and gone on the next turn of the loop.
    ASSERT_TRUE(widget);
    EXPECT_FALSE(widget->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(widget);
}

} // namespace
