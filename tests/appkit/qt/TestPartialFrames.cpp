// Frames painted only where something changed show the same pixels as frames painted whole
// from the same state, and a frame where nothing visible changed paints nothing.
#include "examples/scene/DemoScene.h"
#include "platform/appkit/NSAnimationContext.h"
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/ViewAnimator.h"
#include "platform/appkit/qt/FramePainter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/quartzcore/AnimationClock.h"
#include "platform/quartzcore/AnimationScheduler.h"
#include "platform/quartzcore/CABase.h"
#include "platform/quartzcore/CABasicAnimation.h"
#include "platform/quartzcore/CATransaction.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using zkv::qt::FramePainter;

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kFrames = 8;

// A button-like view that draws lighter while the pointer is over it.
class HoverView final : public NSView {
public:
    static std::shared_ptr<HoverView> initWithFrame(NSRect frame) { return construct<HoverView>(frame); }

    void setHovered(bool hovered) {
        hovered_ = hovered;
        setNeedsDisplay(true);
    }
    void drawRect(NSRect) override {
        (hovered_ ? NSColor::whiteColor() : NSColor::grayColor())->set();
        NSBezierPath::bezierPathWithRect(NSMakeRect(2, 2, bounds().size.width - 4, bounds().size.height - 4))
            ->fill();
    }

private:
    friend class NSObject;
    using NSView::NSView;
    bool hovered_ = false;
};

// The demo's window with a button, and a second screen ready to come in over the first.
struct Stage {
    zkv::demo::DemoScene scene = zkv::demo::DemoScene::make();
    zkv::demo::DemoScene incoming = zkv::demo::DemoScene::make();
    std::shared_ptr<HoverView> button = HoverView::initWithFrame(NSMakeRect(20, 20, 90, 30));

    Stage() { scene.window->contentView()->addSubview(button); }
    NSView& content() { return *scene.window->contentView(); }
    NSSize size() const { return scene.window->frame().size; }
};

struct Case {
    std::string name;
    std::function<void(Stage&)> start;        // after the first frame
    std::function<void(Stage&, int)> atFrame; // before each later frame
};

void fadeToTheOtherScreen(Stage& stage) {
    NSView& content = stage.content();
    std::vector<std::shared_ptr<NSView>> leaving(content.subviews().begin() + 2, content.subviews().end());
    std::vector<std::shared_ptr<NSView>> coming(stage.incoming.window->contentView()->subviews().begin() + 2,
                                                stage.incoming.window->contentView()->subviews().end());
    for (const std::shared_ptr<NSView>& view : coming) {
        view->removeFromSuperview();
        view->setAlphaValue(0);
        content.addSubview(view);
    }
    NSAnimationContext::runAnimationGroup([&](const std::shared_ptr<NSAnimationContext>& context) {
        context->setDuration(kFrames * kFrameSeconds * 0.75);
        for (const std::shared_ptr<NSView>& view : leaving) {
            view->animator()->setAlphaValue(0);
        }
        for (const std::shared_ptr<NSView>& view : coming) {
            view->animator()->setAlphaValue(1);
        }
    });
}

void growTheArc(Stage& stage) {
    stage.scene.arc->removeAllAnimations();
    auto grow = CABasicAnimation::animationWithKeyPath("strokeEnd");
    grow->setFromValue(0.5);
    grow->setToValue(NSNumber::numberWithDouble(1));
    grow->setDuration(kFrames * kFrameSeconds * 0.75);
    stage.scene.arc->addAnimationForKey(grow, "grow");
    stage.scene.arc->setStrokeEnd(1);
}

// A small square below the turning loop, inside its square, recoloured now and then: frames
// that start from what was drawn below the loop must not keep the old colour. The arc stands
// still, so every frame repaints the same box, the loop's.
void putASquareUnderTheLoop(Stage& stage) {
    stage.scene.arc->removeAllAnimations();
    auto square = CALayer::layer();
    square->setFrame(CGRectMake(200, 250, 50, 50));
    square->setBackgroundColor(NSColor::colorWithRedGreenBlueAlpha(1, 0, 0, 1)->CGColor());
    stage.scene.loop->superlayer()->insertSublayerAtIndex(square, 0);
}

void recolourTheSquare(Stage& stage, int frame) {
    if (frame == 4 || frame == 6) {
        CALayer& square = *stage.scene.loop->superlayer()->sublayers()[0];
        // At once: a square that animated would count as moving itself.
        CATransaction::begin();
        CATransaction::setDisableActions(true);
        square.setBackgroundColor(
            (frame == 4 ? NSColor::blueColor() : NSColor::colorWithRedGreenBlueAlpha(0, 1, 0, 1))->CGColor());
        CATransaction::commit();
    }
}

std::vector<Case> cases() {
    return {
        {"the loop turning", [](Stage&) {},
         [](Stage&, int) {
         }},
        {"a fade between screens", fadeToTheOtherScreen,
         [](Stage&, int) {
         }},
        {"a button hovered and left", [](Stage&) {},
         [](Stage& stage, int frame) {
             stage.button->setHovered(frame % 3 != 0);
         }},
        {"a view hidden", [](Stage&) {},
         [](Stage& stage, int frame) {
             stage.content().subviews()[3]->setHidden(frame >= 3);
         }},
        {"a layer removed", [](Stage&) {},
         [](Stage& stage, int frame) {
             if (frame == 3) {
                 stage.scene.arc->removeFromSuperlayer();
             }
         }},
        {"a square under the loop recoloured", putASquareUnderTheLoop, recolourTheSquare},
        {"the progress arc growing", growTheArc,
         [](Stage&, int) {
         }},
    };
}

// How many pixels differ, and the box around them.
std::string differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    int count = 0;
    QRect where;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
        }
    }
    if (count == 0) {
        return "";
    }
    return std::to_string(count) + " pixels within " + std::to_string(where.x()) + "," +
           std::to_string(where.y()) + " " + std::to_string(where.width()) + "x" +
           std::to_string(where.height());
}

class PartialFramesTest : public ::testing::Test {
protected:
    void SetUp() override { zkv::AnimationClock::useManualTime(); }
    void TearDown() override { zkv::AnimationClock::useSystemTime(); }

    static const QImage& paint(FramePainter& painter, Stage& stage, double ratio) {
        return painter.paint(stage.scene.window.get(), QSizeF(stage.size().width, stage.size().height), ratio,
                             CACurrentMediaTime());
    }
    static void nextFrame() {
        zkv::AnimationClock::advance(kFrameSeconds);
        zkv::AnimationScheduler::shared().tick();
    }
};

TEST_F(PartialFramesTest, EachFrameMatchesTheWholeRepaintOfTheSameState) {
    for (double ratio : {1.0, 2.0}) {
        for (const Case& item : cases()) {
            SCOPED_TRACE(item.name + " at pixel ratio " + std::to_string(ratio));
            Stage stage;
            FramePainter partial;
            paint(partial, stage, ratio);
            item.start(stage);
            bool repaintedAPart = false;
            for (int frame = 1; frame <= kFrames; ++frame) {
                nextFrame();
                item.atFrame(stage, frame);
                QImage shown = paint(partial, stage, ratio);
                QRect window =
                    QRectF(QPointF(0, 0), QSizeF(stage.size().width, stage.size().height)).toAlignedRect();
                repaintedAPart = repaintedAPart || partial.changed() != QRegion(window);
                FramePainter whole;
                EXPECT_EQ(differences(shown, paint(whole, stage, ratio)), "") << "frame " << frame;
            }
            EXPECT_TRUE(repaintedAPart);
        }
    }
}

TEST_F(PartialFramesTest, TheTurningArtworkRepaintsOnlyItsOwnSquare) {
    Stage stage;
    FramePainter painter;
    paint(painter, stage, 2);
    nextFrame();
    paint(painter, stage, 2);
    // The artwork stands above the title (the lowest 100 points) and is 450 points wide: in the
    // widget's points, y down, it ends 100 points from the bottom.
    QRect artwork(0, 0, 450, static_cast<int>(stage.size().height) - 100);
    EXPECT_FALSE(painter.changed().isEmpty());
    EXPECT_TRUE(QRegion(artwork).contains(painter.changed().boundingRect()))
        << "changed " << painter.changed().boundingRect().y() << "+"
        << painter.changed().boundingRect().height();
    EXPECT_TRUE(painter.showsAnimation());
}

// The loop alone turning repaints the ring it turns in, not the middle it turns round.
TEST_F(PartialFramesTest, TheTurningLoopRepaintsItsRingAndNotItsMiddle) {
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        Stage stage;
        stage.scene.arc->setHidden(true);
        FramePainter painter;
        // The first frame shows the loop unturned, where only the box of its picture counts.
        for (int frame = 0; frame < 3; ++frame) {
            nextFrame();
            paint(painter, stage, ratio);
        }
        // The loop's square, 260 points at (95, 144.5) in the artwork, 100 points up; y down here.
        QRectF loop(95, stage.size().height - 100 - 144.5 - 260, 260, 260);
        QRect changed = painter.changed().boundingRect();
        EXPECT_TRUE(loop.adjusted(-2, -2, 2, 2).contains(QRectF(changed))) << "within its square";
        EXPECT_GT(changed.width(), 239) << "all round the ring, 0.92 of the square across";
        QPointF middle = loop.center();
        EXPECT_FALSE(
            painter.changed().intersects(QRectF(middle - QPointF(60, 60), QSizeF(120, 120)).toAlignedRect()));
    }
}

TEST_F(PartialFramesTest, AFrameWhereNothingVisibleChangedPaintsNothing) {
    Stage stage;
    FramePainter painter;
    paint(painter, stage, 2);
    stage.scene.loop->setHidden(true);
    stage.scene.arc->setHidden(true);
    nextFrame();
    QImage before = paint(painter, stage, 2);
    EXPECT_FALSE(painter.changed().isEmpty()) << "where the loop and the arc were";
    EXPECT_FALSE(painter.showsAnimation()) << "what turns is hidden";
    nextFrame();
    EXPECT_EQ(differences(paint(painter, stage, 2), before), "");
    EXPECT_TRUE(painter.changed().isEmpty());
}

} // namespace
