/*
 * Tests the router that swaps whole screens in a window. setFirst puts a screen in at once, while
 * show adds the new screen's view on top and cross-fades the two over a quarter second before
 * removing the old one. The fixture makes a window, installs a router over it as the shared one
 * and sets `first` in SetUp, then clears the shared router in TearDown. The animation test clock
 * moves media time, so alphas can be read at exact points of a fade. Overlapping and nested shows
 * are checked to end with only the newest screen left.
 */
#include "Core/Classes/ZKVRouter.h"
#include "platform/quartzcore/CABase.h"
#include "tests/quartzcore/AnimationTestClock.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A screen with an empty view that may run something when its view loads.
class Screen final : public NSViewController {
public:
    // Goes through construct because the constructor is private; the NSObject friendship below
    // gives construct that access. With the default empty hook, viewDidLoad does nothing.
    static std::shared_ptr<Screen> make(std::function<void()> onLoad = {}) {
        auto screen = construct<Screen>();
        screen->onLoad_ = std::move(onLoad);
        return screen;
    }
    // The hook runs while the router loads the view, which lets a screen call show from inside
    // another show.
    void viewDidLoad() override {
        if (onLoad_) {
            onLoad_();
        }
    }

private:
    friend class NSObject;
    Screen() : NSViewController(std::nullopt, nullptr) {}
    std::function<void()> onLoad_;
};

class ZKVRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = NSWindow::initWithContentRectStyleMaskBackingDefer(
            NSMakeRect(0, 0, 450, 600), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
        // The shared router must exist before setFirst, since setFirst is reached through
        // shared().
        ZKVRouter::setShared(std::make_shared<ZKVRouter>(window));
        ZKVRouter::shared()->setFirst(first);
    }
    // Clearing the shared router keeps one test's screens from reaching the next.
    void TearDown() override { ZKVRouter::setShared(nullptr); }

    // The subviews are in order, and the tests expect the screen shown last to be last.
    const std::vector<std::shared_ptr<NSView>>& shownViews() { return window->contentView()->subviews(); }
    static double alphaNow(const std::shared_ptr<NSViewController>& screen) {
        // Reads the alpha presented at the clock's current time, which during a fade differs from
        // the final value.
        return screen->view()->presentedAlpha(CACurrentMediaTime());
    }

    zkv::testing::AnimationTestClock clock;
    std::shared_ptr<NSWindow> window;
    // Made when the fixture is built, before SetUp hands it to setFirst.
    std::shared_ptr<Screen> first = Screen::make();
};

// A router built over no window neither records the screen nor loads its view.
TEST(ZKVRouterShared, IsNoneUntilSetAndSetFirstDoesNothingThen) {
    ZKVRouter::setShared(nullptr);
    EXPECT_EQ(ZKVRouter::shared(), nullptr);
    ZKVRouter router(nullptr);
    auto screen = Screen::make();
    router.setFirst(screen);
    EXPECT_EQ(router.currentViewController(), nullptr);
    EXPECT_FALSE(screen->isViewLoaded());
}

TEST_F(ZKVRouterTest, SetFirstPutsTheScreenInWithoutAnimation) {
    EXPECT_EQ(ZKVRouter::shared()->currentViewController(), first);
    ASSERT_EQ(shownViews().size(), 1U);
    EXPECT_EQ(shownViews()[0], first->view());
    EXPECT_DOUBLE_EQ(alphaNow(first), 1.0);
}

TEST_F(ZKVRouterTest, ShowCrossFadesAndRemovesTheOldScreenAQuarterSecondLater) {
    auto next = Screen::make();
    ZKVRouter::shared()->show(next);
    EXPECT_EQ(ZKVRouter::shared()->currentViewController(), next);
    ASSERT_EQ(shownViews().size(), 2U);
    EXPECT_EQ(shownViews()[1], next->view());
    // The new screen starts fully transparent while the old one is still fully opaque.
    EXPECT_NEAR(alphaNow(next), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(alphaNow(first), 1.0);

    // At 0.125 seconds, halfway through the quarter-second fade, both screens are still in and
    // partly faded.
    clock.advance(0.125);
    EXPECT_GT(alphaNow(next), 0.1);
    EXPECT_LT(alphaNow(next), 0.9);
    EXPECT_LT(alphaNow(first), 0.9);
    EXPECT_EQ(shownViews().size(), 2U);

    // At 0.255 seconds in all the fade is over, so its completion has removed the old view.
    clock.advance(0.13);
    ASSERT_EQ(shownViews().size(), 1U);
    EXPECT_EQ(shownViews()[0], next->view());
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_DOUBLE_EQ(alphaNow(next), 1.0);
}

// When the window has a content view controller, the shown screens become its children, and a
// replaced screen stops being one once its fade ends.
TEST_F(ZKVRouterTest, ShowAddsTheScreenAsAChildOfTheWindowsController) {
    auto parent = Screen::make();
    window->setContentViewController(parent);
    // Called again so that `first` is added as a child of the parent that has just been set.
    ZKVRouter::shared()->setFirst(first);
    ASSERT_EQ(first->parentViewController(), parent);
    auto next = Screen::make();
    ZKVRouter::shared()->show(next);
    EXPECT_EQ(next->parentViewController(), parent);
    clock.advance(0.3);
    EXPECT_EQ(first->parentViewController(), nullptr);
    EXPECT_EQ(parent->childViewControllers(), (std::vector<std::shared_ptr<NSViewController>>{next}));
}

// `second` starts fading at 0 and `third` at 0.1. At 0.26 only the first fade has finished, and at
// 0.36 the second one has too.
TEST_F(ZKVRouterTest, TwoShowsWithinAQuarterSecondLeaveTheLastScreenAtFullAlpha) {
    auto second = Screen::make();
    auto third = Screen::make();
    ZKVRouter::shared()->show(second);
    clock.advance(0.1);
    ZKVRouter::shared()->show(third);
    // The first fade's completion removes only the screen it replaced.
    clock.advance(0.16);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_NE(second->view()->superview(), nullptr);
    clock.advance(0.1);
    ASSERT_EQ(shownViews().size(), 1U);
    EXPECT_EQ(shownViews()[0], third->view());
    EXPECT_DOUBLE_EQ(alphaNow(third), 1.0);
    EXPECT_EQ(ZKVRouter::shared()->currentViewController(), third);
}

// show(between) loads between's view, and that runs show(newest) before the outer show has
// returned.
TEST_F(ZKVRouterTest, ANestedShowEndsWithOnlyTheNewestScreenAtFullAlpha) {
    auto newest = Screen::make();
    // The screen in between shows another one while its view loads, as a converting screen does
    // when its folder dialog is cancelled.
    auto between = Screen::make([&newest] { ZKVRouter::shared()->show(newest); });
    ZKVRouter::shared()->show(between);
    // The inner show wins, although the outer one started first.
    EXPECT_EQ(ZKVRouter::shared()->currentViewController(), newest);
    clock.advance(0.3);
    ASSERT_EQ(shownViews().size(), 1U);
    EXPECT_EQ(shownViews()[0], newest->view());
    EXPECT_DOUBLE_EQ(alphaNow(newest), 1.0);
    EXPECT_EQ(between->view()->superview(), nullptr);
    EXPECT_EQ(first->view()->superview(), nullptr);
}

} // namespace
