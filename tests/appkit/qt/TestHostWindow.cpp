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
