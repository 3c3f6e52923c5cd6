/*
 * Drives the drop screen's hover look through hoverChanged, Qt drag events and the window event
 * router, comparing seven properties read by lookOf against a hovering and a resting set. An
 * AnimationTestClock moves time so the half-second animation can be sampled midway and after its
 * end. The screen comes from loadMainInterface in SetUp; the drag tests skip when its drop area
 * registers no dragged types. Drags during a run must be refused with the run's look unchanged,
 * and the completion is pumped only by runToEnd.
 */
#include "Core/View/ZKVCircleViewController.h"
#include "platform/appkit/events/WindowEventRouter.h"
#include "platform/foundation/NSProcessInfo.h"
#include "tests/appkit/qt/QtTestSupport.h"
#include "tests/core/PipelineTestSupport.h"
#include "tests/core/ScreenTestSupport.h"
#include "tests/quartzcore/AnimationTestClock.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

using zkv::test::ScreenTest;
using zkv::test::text;

const zkv::RGBA kHoverBlue{8 / 255.0, 116 / 255.0, 1.0, 1.0};
// Clear goes through NSColor's clear colour and fromCGColor, the same path as the layer colours
// read back in lookOf.
const zkv::RGBA kClear = zkv::RGBA::fromCGColor(NSColor::clearColor()->CGColor());

// The seven properties the hover changes, as the model holds them.
struct Look {
    float rings;
    zkv::RGBA circle;
    CGFloat circleWidth;
    zkv::RGBA arrow;
    CGPoint arrowPosition;
    CGFloat box;
    CGFloat button;
};

// Model values, not presented ones, so the targets show right after hoverChanged while the
// animations may still run.
Look lookOf(const ZKVCircleViewController& screen) {
    const std::shared_ptr<CAShapeLayer>& circle = screen.animatedCircle()->CACircleLayer();
    const std::shared_ptr<CAShapeLayer>& arrow = screen.animatedArrow()->CAArrowLayer();
    return Look{screen.circleView()->CACirclesLayer()->opacity(),
                zkv::RGBA::fromCGColor(circle->strokeColor()),
                circle->lineWidth(),
                zkv::RGBA::fromCGColor(arrow->strokeColor()),
                arrow->position(),
                screen.boxWithLabels()->alphaValue(),
                screen.boxButton()->alphaValue()};
}

void expectLook(const Look& look, const Look& expected, const char* when) {
    EXPECT_FLOAT_EQ(look.rings, expected.rings) << when;
    EXPECT_EQ(look.circle, expected.circle) << when;
    EXPECT_DOUBLE_EQ(look.circleWidth, expected.circleWidth) << when;
    EXPECT_EQ(look.arrow, expected.arrow) << when;
    EXPECT_DOUBLE_EQ(look.arrowPosition.x, expected.arrowPosition.x) << when;
    EXPECT_DOUBLE_EQ(look.arrowPosition.y, expected.arrowPosition.y) << when;
    EXPECT_DOUBLE_EQ(look.box, expected.box) << when;
    EXPECT_DOUBLE_EQ(look.button, expected.button) << when;
}

// Hovering: rings at full opacity, circle and arrow blue with the circle 5 wide, arrow up 25
// points to y 50, labels box and button hidden; resting is the reverse at opacity 0.6, clear
// strokes 1 wide, arrow at y 75.
const Look kHovering{1.0f, kHoverBlue, 5.0, kHoverBlue, {75, 50}, 0, 0};
const Look kResting{0.6f, kClear, 1.0, kClear, {75, 75}, 1, 1};

class ZKVCircleViewControllerHoverTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen = loadMainInterface();
    }

    zkv::testing::AnimationTestClock clock;
    std::shared_ptr<ZKVCircleViewController> screen;
};

TEST_F(ZKVCircleViewControllerHoverTest, EnterHighlightsAndLeaveRestsWhateverTheState) {
    for (ZKVCircleLabelSets state :
         {ZKVCircleLabelSets::drop, ZKVCircleLabelSets::finish, ZKVCircleLabelSets::broken}) {
        screen->setLabels(state);
        screen->hoverChanged(true);
        expectLook(lookOf(*screen), kHovering, "while hovering");
        // Advancing 0.6 s, past the half second, lets each animation finish before the next
        // change.
        clock.advance(0.6);
        screen->hoverChanged(false);
        expectLook(lookOf(*screen), kResting, "after leaving");
        clock.advance(0.6);
    }
}

TEST_F(ZKVCircleViewControllerHoverTest, TheChangesAnimateTogetherOverHalfASecond) {
    clock.advance(1);
    screen->hoverChanged(true);
    // A quarter second is halfway through the half-second animation.
    clock.advance(0.25);
    CFTimeInterval now = CACurrentMediaTime();
    double box = screen->boxWithLabels()->presentedAlpha(now);
    double rings = screen->circleView()->CACirclesLayer()->presentedOpacity(now);
    CGPoint arrow = zkv::asPoint(screen->animatedArrow()->CAArrowLayer()->presentationValue("position", now));
    // Halfway, each value must lie strictly inside its range with margin: box between 1 and 0,
    // rings between 0.6 and 1, arrow y between 75 and 50.
    EXPECT_GT(box, 0.05);
    EXPECT_LT(box, 0.95);
    EXPECT_GT(rings, 0.62);
    EXPECT_LT(rings, 0.98);
    EXPECT_GT(arrow.y, 51);
    EXPECT_LT(arrow.y, 74);
    // At 0.55 s after the change the presented values must have reached the hover targets exactly.
    clock.advance(0.3);
    now = CACurrentMediaTime();
    EXPECT_DOUBLE_EQ(screen->boxButton()->presentedAlpha(now), 0.0);
    EXPECT_FLOAT_EQ(screen->circleView()->CACirclesLayer()->presentedOpacity(now), 1.0f);
}

TEST_F(ZKVCircleViewControllerHoverTest, OnASystemOlderThan1012NothingChanges) {
    std::shared_ptr<NSProcessInfo> process = NSProcessInfo::processInfo();
    NSOperatingSystemVersion current = process->operatingSystemVersion();
    // The version is 10.11.6 only around the call and restored right after, so hoverChanged alone
    // sees it and the look stays resting.
    process->setOperatingSystemVersion({10, 11, 6});
    screen->hoverChanged(true);
    process->setOperatingSystemVersion(current);
    expectLook(lookOf(*screen), kResting, "on 10.11");
}

// Real drags from Qt: the platform turns them into enter and exit calls that alternate.
class HoverDragTest : public ZKVCircleViewControllerHoverTest {
protected:
    void SetUp() override {
        ZKVCircleViewControllerHoverTest::SetUp();
        if (screen->dropAreaView()->registeredDraggedTypes().empty()) {
            GTEST_SKIP() << "the drop target in this build takes no drags yet";
        }
        // Qt events reach the screen only through the window's host widget, which must be a
        // QWidget.
        widget = dynamic_cast<QWidget*>(window()->host());
        ASSERT_NE(widget, nullptr);
        // Two file URLs, one with a lowercase extension, carried by every drag event of these
        // tests.
        data.setUrls(
            {QUrl::fromLocalFile("/photos/IMG_0001.heic"), QUrl::fromLocalFile("/photos/IMG_0002.HEIC")});
    }

    void enter(QPoint point) {
        QDragEnterEvent event(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    void move(QPoint point) {
        QDragMoveEvent event(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    void leave() {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(widget, &event);
    }
    bool drop(QPoint point) {
        QDropEvent event(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }

    QWidget* widget = nullptr;
    QMimeData data;
};

TEST_F(HoverDragTest, ADragThatHoversAndLeavesPutsTheArrowBack) {
    enter(QPoint(225, 300));
    move(QPoint(240, 310));
    // Qt may say "enter" again while the drag is still over the window: no second hover.
    enter(QPoint(250, 320));
    move(QPoint(260, 330));
    expectLook(lookOf(*screen), kHovering, "while hovering");
    leave();
    expectLook(lookOf(*screen), kResting, "after leaving");
    // A second drag over the same screen moves the arrow the same 25 points, no further.
    enter(QPoint(100, 100));
    // Model position 50 after one enter and 75 after leaving: the second drag moves the arrow from
    // rest, not from where the first left it.
    EXPECT_DOUBLE_EQ(screen->animatedArrow()->CAArrowLayer()->position().y, 50);
    leave();
    EXPECT_DOUBLE_EQ(screen->animatedArrow()->CAArrowLayer()->position().y, 75);
}

TEST_F(HoverDragTest, ADropEndsTheHoverBeforeTheFilesAreTakenIn) {
    enter(QPoint(225, 300));
    move(QPoint(230, 300));
    // The drop must be accepted, the look resting at once, and both URLs taken in with their names
    // as given.
    EXPECT_TRUE(drop(QPoint(230, 300)));
    Look look = lookOf(*screen);
    EXPECT_DOUBLE_EQ(look.arrowPosition.y, 75);
    EXPECT_DOUBLE_EQ(look.box, 1);
    EXPECT_DOUBLE_EQ(look.button, 1);
    EXPECT_FLOAT_EQ(look.rings, 0.6f);
    ASSERT_EQ(screen->imagesDataI().size(), 2U);
    EXPECT_EQ(screen->imagesDataI()[1]->fileName(), "IMG_0002.HEIC");
}

// A drag over the window while a run goes on: refused to its source, and the run's look (the blue
// circle, the labels box, the Cancel button) stays as it was. The run's completion waits in the main
// queue until the test pumps it.
class DragDuringARunTest : public zkv::test::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        // One photo and a GIF file: the run ends on this screen, in someBroken.
        screen->filesDropped(
            urlsOf({heicPhoto("IMG_0001.HEIC"),
                    writeFile("IMG_0002.HEIC", zkv::test::Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0})}));
        // The run must still be going when the drags come; the look taken here is what the later
        // checks expect to stay.
        ASSERT_TRUE(screen->isRunning());
        running = lookOf(*screen);
        data.setUrls({QUrl::fromLocalFile("/photos/IMG_0003.heic")});
    }

    NSPoint middle() const { return NSMakePoint(225, 290); }
    std::shared_ptr<NSPasteboard> pasteboard() const {
        // A drag pasteboard with one file URL, the same file the Qt data carries.
        return NSPasteboard::dragPasteboard({"file:///photos/IMG_0003.heic"}, "");
    }
    QWidget& widget() { return zkv::test::widgetOf(*window()); }
    QPoint widgetMiddle() { return zkv::test::widgetPoint(*window(), middle()); }

    Look running{};
    QMimeData data;
};

TEST_F(DragDuringARunTest, TheViewTreeOffersNothingAndTakesNoDrop) {
    zkv::WindowEventRouter router(window());
    // During the run the router offers no operation for a move and refuses the drop.
    EXPECT_EQ(router.dragMoved(pasteboard(), middle(), NSDragOperationCopy), NSDragOperationNone);
    EXPECT_FALSE(router.drop(pasteboard(), middle(), NSDragOperationCopy));
    expectLook(lookOf(*screen), running, "after a drag during the run");
    EXPECT_EQ(text(screen->descriptionLabel()), "Processing...");

    runToEnd();
    EXPECT_EQ(text(screen->headerLabel()), "Oops...");
    // Once runToEnd has pumped the completion, the same router offers copy again; dragLeft ends
    // that drag.
    EXPECT_EQ(router.dragMoved(pasteboard(), middle(), NSDragOperationCopy), NSDragOperationCopy)
        << "the ended run takes drags again";
    router.dragLeft();
}

TEST_F(DragDuringARunTest, QtTellsTheSourceTheDropWasRefused) {
    QDragEnterEvent enter(widgetMiddle(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &enter);
    QDragMoveEvent move(widgetMiddle() + QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &move);
    EXPECT_FALSE(move.isAccepted());
    expectLook(lookOf(*screen), running, "while the drag is over the window");
    QDropEvent drop(QPointF(widgetMiddle() + QPoint(5, 5)), Qt::CopyAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    // A refused Qt drop is left unaccepted with the ignore action.
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction);
    expectLook(lookOf(*screen), running, "after the refused drop");

    runToEnd();
    // The run's two records stay in order after the refused drop.
    ASSERT_EQ(screen->imagesDataI().size(), 2U) << "the run kept its own records";
    EXPECT_EQ(screen->imagesDataI()[0]->fileName(), "IMG_0001.HEIC");
}

} // namespace
