/*
 * Checks animation groups against a fake clock: model values change at once, while the presented
 * values move with time. Completion handlers run once the group's animations end, on the main
 * thread. A group with nothing to wait for finishes on the next main-queue turn, and one holding
 * an endless animation never finishes. Durations apply only to their own group or turn. Each test
 * drives time through the fixture's clock and reads what is on screen through shownAlpha.
 */
#include "platform/appkit/NSAnimationContext.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/ViewAnimator.h"
#include "platform/quartzcore/CAShapeLayer.h"
#include "platform/quartzcore/CATransaction.h"
#include "tests/quartzcore/AnimationTestClock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using zkv::testing::AnimationTestClock;

class NSAnimationContextTest : public ::testing::Test {
protected:
    // Each test gets its own clock. After advance(seconds), CACurrentMediaTime has moved on by
    // that much, and any completion due by then has already run.
    AnimationTestClock clock;

    // Reads the presented alpha at the current media time, which is what is on screen.
    // alphaValue() gives the model value instead, and that one jumps to its new value at once.
    static double shownAlpha(const std::shared_ptr<NSView>& view) {
        return view->presentedAlpha(CACurrentMediaTime());
    }

    // The router's cross-fade: `from` goes to 0, `to` to 1, and `from` leaves when the fade ends.
    void crossFade(const std::shared_ptr<NSView>& from, const std::shared_ptr<NSView>& to, int& completions,
                   bool& onMainThread) {
        // Both alpha changes go through animator() inside the group, so they share the group's
        // 0.25 s and the same start. The handler captures `from` by value, which keeps the view
        // alive until the handler removes it. It captures the counters by reference, so they must
        // outlive the fade.
        NSAnimationContext::runAnimationGroupCompletionHandler(
            [&](const std::shared_ptr<NSAnimationContext>& context) {
                context->setDuration(0.25);
                from->animator()->setAlphaValue(0);
                to->animator()->setAlphaValue(1);
            },
            [from, &completions, &onMainThread] {
                ++completions;
                onMainThread = zkv::dispatch::isMainThread();
                from->removeFromSuperview();
            });
    }
};

// Halfway through, at 0.125 s, the old view is clearly part way, and the two shown alphas add up
// to 1 because both follow one timing. At 0.25 s the handler has run exactly once and has taken
// the old view out.
TEST_F(NSAnimationContextTest, CrossFadeCompletesAfterItsQuarterSecondOnTheMainThread) {
    auto content = NSView::initWithFrame(NSMakeRect(0, 0, 450, 600));
    auto oldScreen = NSView::initWithFrame(content->bounds());
    auto newScreen = NSView::initWithFrame(content->bounds());
    content->addSubview(oldScreen);
    newScreen->setAlphaValue(0);
    content->addSubview(newScreen);
    int completions = 0;
    bool onMainThread = false;
    crossFade(oldScreen, newScreen, completions, onMainThread);

    // Model values are the new ones at once; the picture still shows the old ones.
    EXPECT_DOUBLE_EQ(oldScreen->alphaValue(), 0);
    EXPECT_DOUBLE_EQ(newScreen->alphaValue(), 1);
    EXPECT_NEAR(shownAlpha(oldScreen), 1, 1e-9);
    EXPECT_NEAR(shownAlpha(newScreen), 0, 1e-9);

    // Half of the 0.25 s duration.
    clock.advance(0.125);
    EXPECT_GT(shownAlpha(oldScreen), 0.05);
    EXPECT_LT(shownAlpha(oldScreen), 0.95);
    EXPECT_NEAR(shownAlpha(oldScreen) + shownAlpha(newScreen), 1, 1e-9);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(content->subviews().size(), 2u);

    // This brings the clock to 0.25 s, the group's end, so the handler must have run by now.
    clock.advance(0.125);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(content->subviews(), std::vector<std::shared_ptr<NSView>>{newScreen});
    EXPECT_DOUBLE_EQ(shownAlpha(newScreen), 1);
}

// The first group runs from t = 0 to 0.25 and the second from 0.1 to 0.35. Advancing 0.15 more
// reaches 0.25 and ends only the first group; a further 0.1 reaches 0.35 and ends the second. View
// b is faded in by the first group and out by the second.
TEST_F(NSAnimationContextTest, OverlappingGroupsEachCompleteOnTheirOwn) {
    auto content = NSView::initWithFrame(NSMakeRect(0, 0, 450, 600));
    auto a = NSView::initWithFrame(content->bounds());
    auto b = NSView::initWithFrame(content->bounds());
    auto c = NSView::initWithFrame(content->bounds());
    content->addSubview(a);
    content->addSubview(b);
    content->addSubview(c);
    int first = 0;
    int second = 0;
    bool main1 = false;
    bool main2 = false;
    crossFade(a, b, first, main1);
    clock.advance(0.1);
    crossFade(b, c, second, main2);
    clock.advance(0.15); // the first group's end
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(content->subviews(), (std::vector<std::shared_ptr<NSView>>{b, c}));
    clock.advance(0.1); // the second group's end
    EXPECT_EQ(second, 1);
    EXPECT_EQ(content->subviews(), std::vector<std::shared_ptr<NSView>>{c});
    EXPECT_DOUBLE_EQ(shownAlpha(c), 1);
}

// The 150 × 150 frame at the origin puts the layer's position at y = 75. The group moves it to 75
// − 25 = 50 over 0.5 s, so at 0.25 s the presented y lies strictly between 50 and 75. The stroke
// colour set in the same group shows fully once the group ends.
TEST_F(NSAnimationContextTest, LayerChangesInAGroupTakeTheGroupsDuration) {
    auto arrow = CAShapeLayer::layer();
    arrow->setFrame(CGRectMake(0, 0, 150, 150));
    auto blue = NSColor::colorWithRedGreenBlueAlpha(8 / 255.0, 116 / 255.0, 1.0, 1.0);
    int completions = 0;
    NSAnimationContext::runAnimationGroupCompletionHandler(
        [&](const std::shared_ptr<NSAnimationContext>& context) {
            context->setDuration(0.5);
            arrow->setStrokeColor(blue->CGColor());
            arrow->setPosition(CGPointMake(arrow->position().x, arrow->position().y - 25));
        },
        [&] { ++completions; });
    EXPECT_DOUBLE_EQ(arrow->position().y, 50);
    clock.advance(0.25);
    double y = zkv::asPoint(arrow->presentationValue("position", CACurrentMediaTime())).y;
    EXPECT_GT(y, 50);
    EXPECT_LT(y, 75);
    EXPECT_EQ(completions, 0);
    clock.advance(0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(zkv::asColor(arrow->presentationValue("strokeColor", CACurrentMediaTime())), blue->rgba());
}

// A nested group starts from the default 0.25 s, not from the 0.5 s of the group around it.
// Setting a duration inside a group changes only that group, and when the group closes the outer
// value comes back.
TEST_F(NSAnimationContextTest, DurationIsTheGroupsOwnAndComesBackAfterIt) {
    EXPECT_DOUBLE_EQ(NSAnimationContext::currentContext()->duration(), 0.25);
    NSAnimationContext::runAnimationGroup([](const std::shared_ptr<NSAnimationContext>& outer) {
        outer->setDuration(0.5);
        NSAnimationContext::runAnimationGroup([](const std::shared_ptr<NSAnimationContext>& inner) {
            EXPECT_DOUBLE_EQ(inner->duration(), 0.25);
            inner->setDuration(2);
        });
        EXPECT_DOUBLE_EQ(outer->duration(), 0.5);
    });
    EXPECT_DOUBLE_EQ(NSAnimationContext::currentContext()->duration(), 0.25);
}

// With no group open, the duration set here applies to animations begun in this main-queue turn.
// The alpha fade keeps its 1 s after the turn ends, even though the context is back to 0.25. The
// CATransaction completion block waits for that full second.
TEST_F(NSAnimationContextTest, DurationSetOutsideAnyGroupHoldsForTheCurrentTurnOnly) {
    auto view = NSView::initWithFrame(NSMakeRect(0, 0, 10, 10));
    int completions = 0;
    NSAnimationContext::currentContext()->setDuration(1);
    CATransaction::setCompletionBlock([&] { ++completions; });
    view->animator()->setAlphaValue(0);
    EXPECT_DOUBLE_EQ(NSAnimationContext::currentContext()->duration(), 1);
    AnimationTestClock::drainMainQueue(); // the turn ends
    EXPECT_DOUBLE_EQ(NSAnimationContext::currentContext()->duration(), 0.25);
    clock.advance(0.5);
    EXPECT_GT(shownAlpha(view), 0.05); // still fading over its second
    EXPECT_EQ(completions, 0);
    clock.advance(0.5);
    EXPECT_EQ(completions, 1);
}

// Even an empty group defers its handler to the main queue: it never runs inside
// runAnimationGroupCompletionHandler itself.
TEST_F(NSAnimationContextTest, GroupWithNothingToAnimateCompletesOnTheNextMainQueueTurn) {
    int completions = 0;
    NSAnimationContext::runAnimationGroupCompletionHandler([](const std::shared_ptr<NSAnimationContext>&) {},
                                                           [&] { ++completions; });
    EXPECT_EQ(completions, 0); // never inside the call
    AnimationTestClock::drainMainQueue();
    EXPECT_EQ(completions, 1);
}

// A repeat count of HUGE_VALF makes the spin repeat without end, so the completion cannot run even
// after 100 s. Once the animation is removed, advance(0) gives the handler its turn without moving
// time.
TEST_F(NSAnimationContextTest, CompletionWaitsForAnEndlessAnimationForever) {
    auto layer = CALayer::layer();
    int completions = 0;
    NSAnimationContext::runAnimationGroupCompletionHandler(
        [&](const std::shared_ptr<NSAnimationContext>&) {
            auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
            spin->setToValue(NSNumber::numberWithDouble(2 * std::numbers::pi));
            spin->setRepeatCount(HUGE_VALF);
            layer->addAnimationForKey(spin, "spin");
        },
        [&] { ++completions; });
    clock.advance(100);
    EXPECT_EQ(completions, 0);
    layer->removeAnimationForKey("spin");
    clock.advance(0);
    EXPECT_EQ(completions, 1);
}

TEST_F(NSAnimationContextTest, DirectSetEndsAFadeAndShowsAtOnce) {
    // A screen that an inner cross-fade takes out before it was ever shown, then set to 0 by the
    // outer one: it must not appear while the inner fade runs.
    auto screen = NSView::initWithFrame(NSMakeRect(0, 0, 10, 10));
    int completions = 0;
    NSAnimationContext::runAnimationGroupCompletionHandler(
        [&](const std::shared_ptr<NSAnimationContext>&) { screen->animator()->setAlphaValue(0); },
        [&] { ++completions; });
    // A direct set ends the animator fade to 0 that was started in the group above. The shown
    // alpha is 0 at once, and the group is left with nothing to wait for.
    screen->setAlphaValue(0);
    EXPECT_DOUBLE_EQ(shownAlpha(screen), 0);
    // The group had nothing else to wait for: it completes at the next turn.
    clock.advance(0);
    EXPECT_EQ(completions, 1);
    // And an animator fade started after a direct set runs from what is shown.
    screen->setAlphaValue(1);
    // A fade to 0 is part way at 0.1 s when a new animator change to 1 begins. That new change
    // starts from the presented value, so the shown alpha does not jump.
    NSAnimationContext::runAnimationGroup(
        [&](const std::shared_ptr<NSAnimationContext>&) { screen->animator()->setAlphaValue(0); });
    clock.advance(0.1);
    double partWay = shownAlpha(screen);
    screen->animator()->setAlphaValue(1);
    EXPECT_NEAR(shownAlpha(screen), partWay, 1e-9);
}

TEST_F(NSAnimationContextTest, AnimatorAfterTheViewIsGoneDoesNothing) {
    // The view is a temporary and is destroyed at the end of this statement, so the animator keeps
    // no living view. Setting through it must schedule nothing, and a tick then leaves the
    // scheduler idle.
    std::shared_ptr<zkv::ViewAnimator> animator = NSView::initWithFrame(NSZeroRect)->animator();
    animator->setAlphaValue(0); // the view has been released: no crash, no animation
    zkv::AnimationScheduler::shared().tick();
    EXPECT_FALSE(zkv::AnimationScheduler::shared().isBusy());
}

} // namespace
