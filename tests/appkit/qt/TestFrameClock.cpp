#include "platform/appkit/qt/FrameClock.h"
#include "platform/foundation/NSNumber.h"
#include "platform/quartzcore/CABasicAnimation.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <QPaintEvent>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using zkv::qt::FrameClock;

std::shared_ptr<CABasicAnimation> endlessTurn() {
    auto turn = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    turn->setToValue(NSNumber::numberWithDouble(6.28));
    turn->setDuration(1);
    turn->setRepeatCount(HUGE_VALF);
    return turn;
}

std::shared_ptr<CALayer> turningLayer() {
    auto layer = CALayer::layer();
    layer->setFrame(CGRectMake(10, 10, 40, 40));
    // Something to show: a layer that draws nothing changes no pixel as it turns.
    CGColorRef white = CGColorCreateGenericRGB(1, 1, 1, 1);
    layer->setBackgroundColor(white);
    CGColorRelease(white);
    layer->addAnimationForKey(endlessTurn(), "turn");
    return layer;
}

class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
            copied += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    int count = 0;
    QRegion copied; // what the paints copied to the screen, in the widget's points
};

bool stopsTicking() {
    return QTest::qWaitFor([] { return !FrameClock::shared().isTicking(); }, 3000);
}

// Frames go on only while a shown window draws something that moves.
class FrameClockTest : public testing::Test {
protected:
    void SetUp() override {
        window = zkv::test::shownWindow(NSMakeSize(200, 100));
        window->contentView()->setWantsLayer(true);
        ASSERT_TRUE(stopsTicking());
    }
    void TearDown() override { window->orderOut(nullptr); }

    std::shared_ptr<NSWindow> window;
};

TEST_F(FrameClockTest, AnimatedLayersInNoWindowDoNotKeepTheTimerRunning) {
    auto offscreen = turningLayer();
    FrameClock::shared().requestFrame();
    EXPECT_TRUE(stopsTicking());
    EXPECT_FALSE(offscreen->animationKeys().empty()); // still running, just not shown
}

TEST_F(FrameClockTest, AnimatedLayerInAShownWindowKeepsFramesComingUntilItLeaves) {
    auto turning = turningLayer();
    window->contentView()->layer()->addSublayer(turning);
    ASSERT_TRUE(FrameClock::shared().isTicking());
    // Several frames later it still ticks: the window shows the turn.
    PaintCounter paints;
    zkv::test::widgetOf(*window).installEventFilter(&paints);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count >= 5; }, 5000));
    EXPECT_TRUE(FrameClock::shared().isTicking());
    zkv::test::widgetOf(*window).removeEventFilter(&paints);

    turning->removeFromSuperlayer();
    EXPECT_TRUE(stopsTicking());
    // Back in the window, it moves again.
    window->contentView()->layer()->addSublayer(turning);
    EXPECT_TRUE(FrameClock::shared().isTicking());
}

TEST_F(FrameClockTest, OnlyTheTurningLayersPlaceIsCopiedToTheScreen) {
    window->contentView()->layer()->addSublayer(turningLayer());
    PaintCounter paints;
    zkv::test::widgetOf(*window).installEventFilter(&paints);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count >= 5; }, 5000));
    zkv::test::widgetOf(*window).removeEventFilter(&paints);
    // The 40-point square at (10, 10) from the bottom left of the 100-point-high window, turned:
    // at most 57 points across about its centre (30, 70 in the widget), with a margin.
    EXPECT_TRUE(QRegion(QRect(0, 38, 64, 62)).contains(paints.copied.boundingRect()))
        << paints.copied.boundingRect().x() << "," << paints.copied.boundingRect().y() << " "
        << paints.copied.boundingRect().width() << "x" << paints.copied.boundingRect().height();
}

TEST_F(FrameClockTest, AHiddenTurningLayerStopsTheFrames) {
    auto turning = turningLayer();
    window->contentView()->layer()->addSublayer(turning);
    ASSERT_TRUE(FrameClock::shared().isTicking());
    turning->setHidden(true);
    EXPECT_TRUE(stopsTicking());
    PaintCounter paints;
    zkv::test::widgetOf(*window).installEventFilter(&paints);
    FrameClock::shared().requestFrame();
    QTest::qWait(100);
    zkv::test::widgetOf(*window).removeEventFilter(&paints);
    EXPECT_EQ(paints.count, 0) << "nothing shown changed, nothing is copied";
    turning->setHidden(false);
    EXPECT_TRUE(FrameClock::shared().isTicking());
}

TEST_F(FrameClockTest, AHiddenWindowStopsTheFrames) {
    window->contentView()->layer()->addSublayer(turningLayer());
    ASSERT_TRUE(FrameClock::shared().isTicking());
    window->orderOut(nullptr);
    EXPECT_TRUE(stopsTicking());
}

} // namespace
