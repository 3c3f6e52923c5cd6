/*
 * Checks the view tree: where subviews go when added or placed relative to another view, moving a
 * view between parents, refusing to add an ancestor, the window reaching a whole subtree,
 * converting points between nested and flipped views, hit testing, the backing layer's geometry,
 * decoding from an archive, and the debug-only main-thread check. FlippedView and RingView are
 * made through NSObject's construct, and RingView builds its own subtree in didInit.
 */
#include "platform/appkit/NSView.h"
#include "platform/appkit/NSWindow.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using Views = std::vector<std::shared_ptr<NSView>>;

// The default is a 10 × 10 view at the origin.
std::shared_ptr<NSView> makeView(double x = 0, double y = 0, double w = 10, double h = 10) {
    return NSView::initWithFrame(NSMakeRect(x, y, w, h));
}

class FlippedView final : public NSView {
public:
    // The inherited constructors are private, so NSObject's construct needs the friend declaration
    // to reach them.
    static std::shared_ptr<FlippedView> initWithFrame(NSRect frame) { return construct<FlippedView>(frame); }
    bool isFlipped() const override { return true; }

private:
    friend class NSObject;
    using NSView::NSView;
};

// Builds its tree while it is being made, as the screens' views do.
class RingView final : public NSView {
public:
    static std::shared_ptr<RingView> initWithFrame(NSRect frame) { return construct<RingView>(frame); }

    // These default member initialisers run in the constructor, so label and ring already exist
    // when didInit uses them.
    std::shared_ptr<NSView> label = NSView::initWithFrame(NSMakeRect(0, 0, 40, 10));
    std::shared_ptr<CALayer> ring = CALayer::layer();
    int inits = 0;

private:
    friend class NSObject;
    using NSView::NSView;
    // The base didInit runs first, and `inits` counts the calls so the test can check there is
    // exactly one. setWantsLayer comes before layer() so the layer is not null.
    void didInit() override {
        NSView::didInit();
        ++inits;
        setWantsLayer(true);
        addSubview(label);
        layer()->addSublayer(ring);
    }
};

struct PlacementCase {
    const char* name;
    NSWindowOrderingMode place;
    int relativeTo;            // index into {a, b, c}, -1 for the parent itself, -2 for none
    std::vector<int> expected; // indices, back to front; 3 is the added view
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, PutsTheViewWhereAsked) {
    const PlacementCase& c = GetParam();
    auto parent = makeView();
    Views views{makeView(), makeView(), makeView(), makeView()};
    for (int i = 0; i < 3; ++i) {
        parent->addSubview(views[static_cast<std::size_t>(i)]);
    }
    // Maps the case's index to a view: 0 to 2 are existing subviews, −1 is the parent itself and
    // −2 is null.
    std::shared_ptr<NSView> relative = c.relativeTo >= 0    ? views[static_cast<std::size_t>(c.relativeTo)]
                                       : c.relativeTo == -1 ? parent
                                                            : nullptr;
    parent->addSubviewPositionedRelativeTo(views[3], c.place, relative);
    Views expected;
    for (int index : c.expected) {
        expected.push_back(views[static_cast<std::size_t>(index)]);
    }
    EXPECT_EQ(parent->subviews(), expected);
    EXPECT_EQ(views[3]->superview(), parent);
}

INSTANTIATE_TEST_SUITE_P(
    Order, PlacementTest,
    ::testing::Values(PlacementCase{"belowMiddle", NSWindowBelow, 1, {0, 3, 1, 2}},
                      PlacementCase{"aboveMiddle", NSWindowAbove, 1, {0, 1, 3, 2}},
                      PlacementCase{"aboveTop", NSWindowAbove, 2, {0, 1, 2, 3}},
                      PlacementCase{"belowBottom", NSWindowBelow, 0, {3, 0, 1, 2}},
                      PlacementCase{"belowNotASubviewGoesBelowAll", NSWindowBelow, -1, {3, 0, 1, 2}},
                      PlacementCase{"aboveNotASubviewGoesAboveAll", NSWindowAbove, -1, {0, 1, 2, 3}},
                      PlacementCase{"belowNoneGoesBelowAll", NSWindowBelow, -2, {3, 0, 1, 2}}),
    [](const ::testing::TestParamInfo<PlacementCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(NSView, ASubclassAddsSubviewsAndSublayersWhileBeingMade) {
    auto view = RingView::initWithFrame(NSMakeRect(0, 0, 100, 100));
    EXPECT_EQ(view->inits, 1);
    EXPECT_EQ(view->subviews(), Views{view->label});
    EXPECT_EQ(view->label->superview(), view);
    EXPECT_EQ(view->label->nextResponder(), view);
    ASSERT_NE(view->layer(), nullptr);
    EXPECT_EQ(view->ring->superlayer(), view->layer());
}

// The "threadsafe" style runs each death test in a new process that starts the binary again, as is
// needed when the dying code starts a thread. Both deaths must print "main thread".
TEST(NSView, DebugBuildsRefuseViewsOffTheMainThread) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = makeView();
    EXPECT_DEATH(std::thread([&] { view->setFrame(NSMakeRect(0, 0, 20, 20)); }).join(), "main thread");
    EXPECT_DEATH(std::thread([] { makeView(); }).join(), "main thread");
#endif
}

TEST(NSView, StylingOrderTintThenBlurBelowEverything) {
    auto content = makeView(0, 0, 450, 600);
    auto screen = makeView();
    content->addSubview(screen);
    auto tint = makeView();
    auto blur = makeView();
    // Placing below the parent itself puts the view under all the others, so the blur, added
    // later, ends up below the tint.
    content->addSubviewPositionedRelativeTo(tint, NSWindowBelow, content);
    content->addSubviewPositionedRelativeTo(blur, NSWindowBelow, content);
    EXPECT_EQ(content->subviews(), (Views{blur, tint, screen}));
}

// Adding a view its parent already holds moves it to the front. Adding it to another parent takes
// it out of the first one.
TEST(NSView, AddingAgainMovesToTheTopAndMovingBetweenParentsLeavesTheOld) {
    auto parent = makeView();
    auto other = makeView();
    auto a = makeView();
    auto b = makeView();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(a);
    EXPECT_EQ(parent->subviews(), (Views{b, a}));
    other->addSubview(a);
    EXPECT_EQ(parent->subviews(), Views{b});
    EXPECT_EQ(a->superview(), other);
    a->removeFromSuperview();
    EXPECT_TRUE(other->subviews().empty());
    EXPECT_EQ(a->superview(), nullptr);
}

TEST(NSView, AddingAnAncestorAsSubviewIsRefused) {
    auto top = makeView();
    auto bottom = makeView();
    top->addSubview(bottom);
    // In debug builds each call must die. In release builds both calls run, and the checks below
    // show the tree was left unchanged.
    EXPECT_DEBUG_DEATH(bottom->addSubview(top), "");
    EXPECT_DEBUG_DEATH(top->addSubviewPositionedRelativeTo(top, NSWindowBelow, nullptr), "");
    EXPECT_EQ(top->superview(), nullptr);
    EXPECT_EQ(top->subviews(), Views{bottom});
}

// The window reaches `inner` through `outer`, and taking `outer` out clears it for the whole
// subtree.
TEST(NSView, WindowReachesTheWholeSubtreeAndLeavesWithIt) {
    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 450, 600), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    auto outer = makeView();
    auto inner = makeView();
    outer->addSubview(inner);
    window->contentView()->addSubview(outer);
    EXPECT_EQ(inner->window(), window);
    outer->removeFromSuperview();
    EXPECT_EQ(inner->window(), nullptr);
}

TEST(NSView, ConvertsBetweenNestedAndFlippedViews) {
    auto root = makeView(0, 0, 450, 600);
    auto child = makeView(0, 15, 450, 550);
    auto flipped = FlippedView::initWithFrame(NSMakeRect(10, 20, 100, 50));
    root->addSubview(child);
    child->addSubview(flipped);
    // The child sits at y = 15, so y = 274.5 in the child is 15 + 274.5 = 289.5 in the root.
    NSPoint inRoot = root->convertPointFromView(NSMakePoint(225, 274.5), child);
    EXPECT_DOUBLE_EQ(inRoot.x, 225);
    EXPECT_DOUBLE_EQ(inRoot.y, 289.5);
    // The flipped view's top left corner is the top left of its frame.
    NSPoint corner = child->convertPointFromView(NSMakePoint(0, 0), flipped);
    EXPECT_DOUBLE_EQ(corner.x, 10);
    EXPECT_DOUBLE_EQ(corner.y, 70);
    NSPoint back = flipped->convertPointFromView(corner, child);
    EXPECT_NEAR(back.x, 0, 1e-12);
    EXPECT_NEAR(back.y, 0, 1e-12);
}

TEST(NSView, HitTestFindsTheFrontmostVisibleView) {
    auto root = makeView(0, 0, 100, 100);
    auto back = makeView(0, 0, 100, 100);
    auto front = makeView(50, 50, 50, 50);
    root->addSubview(back);
    root->addSubview(front);
    // `front` covers 50 to 100 on both axes and is later in the list, so it wins at (75, 75). A
    // point outside the root finds nothing, and a hidden view is skipped.
    EXPECT_EQ(root->hitTest(NSMakePoint(75, 75)), front);
    EXPECT_EQ(root->hitTest(NSMakePoint(25, 25)), back);
    EXPECT_EQ(root->hitTest(NSMakePoint(150, 25)), nullptr);
    front->setHidden(true);
    EXPECT_EQ(root->hitTest(NSMakePoint(75, 75)), back);
}

TEST(NSView, BackingLayerFollowsTheViewGeometry) {
    auto view = makeView(0, 15, 450, 550);
    // There is no layer until wantsLayer is set. After that, the layer's frame and bounds follow
    // the view's, including after setFrame.
    EXPECT_EQ(view->layer(), nullptr);
    view->setWantsLayer(true);
    ASSERT_NE(view->layer(), nullptr);
    EXPECT_DOUBLE_EQ(view->layer()->bounds().size.width, 450);
    EXPECT_DOUBLE_EQ(view->layer()->frame().origin.y, 15);
    view->setFrame(NSMakeRect(5, 5, 100, 200));
    EXPECT_DOUBLE_EQ(view->layer()->frame().origin.x, 5);
    EXPECT_DOUBLE_EQ(view->layer()->bounds().size.height, 200);
}

TEST(NSView, ArchiveGivesFrameAndFlags) {
    auto coder = NSCoder::coder();
    coder->encodeRectForKey(NSMakeRect(1, 2, 3, 4), "frame");
    coder->encodeBoolForKey(true, "hidden");
    coder->encodeDoubleForKey(0.5, "alphaValue");
    // The view is decoded from the keys "frame", "hidden" and "alphaValue". With no wantsLayer
    // key, it comes out false.
    auto view = NSView::initWithCoder(coder);
    EXPECT_DOUBLE_EQ(view->frame().size.height, 4);
    EXPECT_TRUE(view->isHidden());
    EXPECT_DOUBLE_EQ(view->alphaValue(), 0.5);
    EXPECT_FALSE(view->wantsLayer());
}

} // namespace
