/*
 * Checks that FramePainter draws a window into an image on a thread from Qt's global pool, with
 * that thread counted as the main thread, and that it shows only the desktop colour when given no
 * window. ProbeView records which thread drew it, and it can run a callback or throw from inside
 * drawRect. The fixture puts the probe at (10, 10), 30×20, in a 100×80 window and paints every
 * frame at 100×80 points with ratio 2. The helper at() turns window points, y up, into pixel rows
 * counted from the top.
 */
#include "platform/appkit/NSAnimationContext.h"
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/ViewAnimator.h"
#include "platform/appkit/qt/FramePainter.h"
#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/CABase.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace {

using zkv::qt::FramePainter;

// Every frame is painted at this ratio, so the 100×80-point window gives a 200×160-pixel image.
constexpr double kRatio = 2;

// Fills its bounds white and notes where it was drawn; throws once when asked to.
class ProbeView final : public NSView {
public:
    static std::shared_ptr<ProbeView> initWithFrame(NSRect frame) { return construct<ProbeView>(frame); }

    void drawRect(NSRect) override {
        // The thread facts are recorded first, so they are still set when the draw goes on to
        // throw.
        onPoolThread = QThreadPool::globalInstance()->contains(QThread::currentThread());
        countedAsMain = zkv::dispatch::isMainThread();
        if (whileDrawing) {
            // exchange clears the callback before calling it, so it runs at most once even if it
            // causes another draw.
            std::exchange(whileDrawing, nullptr)();
        }
        if (failNextDraw) {
            failNextDraw = false;
            throw std::runtime_error("drawing failed");
        }
        NSColor::whiteColor()->set();
        NSBezierPath::bezierPathWithRect(bounds())->fill();
    }

    bool onPoolThread = false;
    bool countedAsMain = false;
    bool failNextDraw = false;
    std::function<void()> whileDrawing; // run once, at the next draw

private:
    friend class NSObject;
    using NSView::NSView;
};

class FramePainterTest : public ::testing::Test {
protected:
    FramePainterTest() {
        window = NSWindow::initWithContentRectStyleMaskBackingDefer(
            NSMakeRect(0, 0, 100, 80), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
        probe = ProbeView::initWithFrame(NSMakeRect(10, 10, 30, 20));
        window->contentView()->addSubview(probe);
    }

    const QImage& paint(NSWindow* shown) {
        return painter.paint(shown, QSizeF(100, 80), kRatio, CACurrentMediaTime());
    }

    // A pixel of the frame at a point of the window (y up).
    static QColor at(const QImage& frame, double x, double y) {
        // For example, (25, 20) gives pixel column 50 and row (80 - 20) * 2 = 120, inside the
        // probe's 10 to 40 by 10 to 30.
        return frame.pixelColor(static_cast<int>(x * kRatio), static_cast<int>((80 - y) * kRatio));
    }

    std::shared_ptr<NSWindow> window;
    std::shared_ptr<ProbeView> probe;
    FramePainter painter;
};

// The point (60, 60) lies outside the probe, so it shows the desktop. The last check confirms the
// calling thread still counts as main after the paint.
TEST_F(FramePainterTest, PaintsTheWindowOverTheDesktopOnAPoolThreadThatActsAsMain) {
    const QImage& frame = paint(window.get());
    ASSERT_EQ(frame.size(), QSize(200, 160));
    EXPECT_EQ(frame.devicePixelRatio(), kRatio);
    EXPECT_TRUE(probe->onPoolThread);
    EXPECT_TRUE(probe->countedAsMain);
    EXPECT_EQ(at(frame, 25, 20), QColor(Qt::white));
    EXPECT_EQ(at(frame, 60, 60), FramePainter::kDesktop);
    EXPECT_TRUE(zkv::dispatch::isMainThread());
}

TEST_F(FramePainterTest, WithoutAWindowTheFrameIsTheDesktop) {
    paint(window.get());
    const QImage& frame = paint(nullptr);
    EXPECT_EQ(at(frame, 25, 20), FramePainter::kDesktop);
    EXPECT_EQ(at(frame, 60, 60), FramePainter::kDesktop);
}

// The flag is reset before the throw, so the second paint draws normally and shows that the
// painter keeps working after an exception.
TEST_F(FramePainterTest, AFailureWhilePaintingReachesTheCallerAndTheNextFramePaints) {
    probe->failNextDraw = true;
    EXPECT_THROW(paint(window.get()), std::runtime_error);
    EXPECT_EQ(at(paint(window.get()), 25, 20), QColor(Qt::white));
}

TEST_F(FramePainterTest, AnAnimationStartedWhileDrawingGetsItsFrames) {
    // The request for frames comes from the painting thread; the frame timer is the event
    // loop's. Without frames the fade would never end.
    bool finished = false;
    probe->whileDrawing = [&] {
        NSAnimationContext::runAnimationGroupCompletionHandler(
            [&](const std::shared_ptr<NSAnimationContext>& context) {
                context->setDuration(0.1);
                probe->animator()->setAlphaValue(0.5);
            },
            [&] { finished = true; });
    };
    window->makeKeyAndOrderFront(nullptr);
    paint(window.get());
    // An empty function here shows the draw ran the callback that started the fade.
    ASSERT_FALSE(probe->whileDrawing);
    QElapsedTimer waited;
    waited.start();
    // The event loop is pumped in 10 ms slices for up to three seconds, so the frame timer that
    // lives there can advance the fade.
    while (!finished && waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(finished) << "the fade got its frames and ended";
    window->orderOut(nullptr);
}

TEST_F(FramePainterTest, CalledFromAPoolThreadItPaintsThere) {
    // A frame asked for by the pool's own thread must not wait for that thread.
    QThreadPool* pool = QThreadPool::globalInstance();
    bool finished = false;
    pool->start([&] {
        // The paint is issued from inside a pool task with lent in scope. onPoolThread then
        // confirms that the drawing ran on a pool thread.
        zkv::dispatch::LentMainThread lent;
        paint(window.get());
        finished = true;
    });
    // The wait is bounded so that a blocked paint fails the test instead of hanging it.
    ASSERT_TRUE(pool->waitForDone(5000));
    EXPECT_TRUE(finished);
    EXPECT_TRUE(probe->onPoolThread);
}

} // namespace
