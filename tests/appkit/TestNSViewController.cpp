/*
 * Tests of the view controller's lazy view loading, the lifecycle calls it receives as its view
 * enters and leaves a window, the nib loader hook, parent and child links, and a window's content
 * view controller. RecordingController appends the name of each lifecycle override it receives to
 * events, so the tests can compare the exact order of calls. The nib-loader test installs a
 * process-wide loader and sets it back to null before it ends, so the other tests never reach its
 * lambda.
 */
#include "platform/appkit/NSViewController.h"
#include "platform/appkit/NSWindow.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A screen that records what the platform calls on it.
class RecordingController final : public NSViewController {
public:
    // The constructor is private and NSObject is a friend, so construct is the only way in; it
    // returns the shared pointer that the tests and windows hold.
    static std::shared_ptr<RecordingController> init(std::string nibName) {
        return construct<RecordingController>(std::move(nibName));
    }

    // Builds the 450 × 600 view directly and hands it to setView, so no nib is looked up for the
    // controller's name.
    void loadView() override {
        events.push_back("loadView");
        setView(NSView::initWithFrame(NSMakeRect(0, 0, 450, 600)));
    }
    // This runs once per loaded view: the first test calls view() twice and still finds exactly
    // one subview.
    void viewDidLoad() override {
        events.push_back("viewDidLoad");
        // Asking for the view again inside viewDidLoad gives the same view and no second load.
        view()->addSubview(button);
    }
    // The button is already a subview here, so adding it again moves it to the front; the
    // appearance test puts a decoration above it first and expects the button last in subviews
    // afterwards.
    void viewWillAppear() override {
        events.push_back("viewWillAppear");
        // Lifting a subview while the view enters the window, as the conversion screen does.
        view()->addSubview(button);
    }
    void viewDidAppear() override { events.push_back("viewDidAppear"); }
    void viewWillDisappear() override { events.push_back("viewWillDisappear"); }

    std::vector<std::string> events;
    // Made once per controller and shared by both callbacks, so adding it twice never creates a
    // second button.
    std::shared_ptr<NSView> button = NSView::initWithFrame(NSMakeRect(0, 0, 10, 10));

private:
    friend class NSObject;
    explicit RecordingController(std::string nibName) : NSViewController(std::move(nibName), nullptr) {}
};

std::shared_ptr<NSWindow> makeWindow() {
    return NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 450, 600), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
}

TEST(NSViewController, ViewLoadsOnFirstUseAndRunsViewDidLoadOnce) {
    auto screen = RecordingController::init("ZKVCircleView");
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_TRUE(screen->events.empty());
    // The first call runs loadView and then viewDidLoad; the second returns the stored view
    // without either.
    std::shared_ptr<NSView> first = screen->view();
    std::shared_ptr<NSView> second = screen->view();
    EXPECT_EQ(first, second);
    EXPECT_EQ(screen->events, (std::vector<std::string>{"loadView", "viewDidLoad"}));
    EXPECT_EQ(first->subviews().size(), 1u);
    EXPECT_EQ(screen->nibName(), "ZKVCircleView");
}

TEST(NSViewController, NibLoaderFillsTheViewByName) {
    std::vector<std::string> asked;
    // The loader receives the controller to fill and the requested name, and returns whether it
    // set a view.
    NSViewController::setNibLoader([&](NSViewController& owner, const std::string& nibName) {
        asked.push_back(nibName);
        if (nibName != "Known") {
            return false;
        }
        owner.setView(NSView::initWithFrame(NSMakeRect(0, 0, 1, 2)));
        return true;
    });
    auto known = NSViewController::initWithNibNameBundle("Known", nullptr);
    auto unknown = NSViewController::initWithNibNameBundle("Unknown", nullptr);
    // "Known" gets the loader's 1 × 2 view, so its height is 2.
    EXPECT_DOUBLE_EQ(known->view()->frame().size.height, 2);
    // No such file: an empty view rather than none.
    ASSERT_NE(unknown->view(), nullptr);
    // The loader returned false for "Unknown", yet the controller still supplies a view, with zero
    // width.
    EXPECT_DOUBLE_EQ(unknown->view()->frame().size.width, 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"Known", "Unknown"}));
    // The lambda captures the local asked vector by reference, so it must be removed before the
    // test returns.
    NSViewController::setNibLoader(nullptr);
}

TEST(NSViewController, AppearsEachTimeItsViewEntersAWindow) {
    auto window = makeWindow();
    auto screen = RecordingController::init("ZKVCircleView");
    auto decoration = NSView::initWithFrame(NSMakeRect(0, 0, 10, 10));
    // Putting the decoration on top lets the next check see viewWillAppear bring the button back
    // to the front.
    screen->view()->addSubview(decoration); // now above the button
    // Clears the load events so only the appearance calls are compared.
    screen->events.clear();
    window->contentView()->addSubview(screen->view());
    EXPECT_EQ(screen->events, (std::vector<std::string>{"viewWillAppear", "viewDidAppear"}));
    EXPECT_EQ(screen->view()->subviews().back(), screen->button);
    EXPECT_EQ(screen->button->window(), window);
    // Leaving the window produces viewWillDisappear, and the button, a subview, no longer reports
    // a window.
    screen->view()->removeFromSuperview();
    EXPECT_EQ(screen->events.back(), "viewWillDisappear");
    EXPECT_EQ(screen->button->window(), nullptr);
}

TEST(NSViewController, AViewItReplacedNoLongerTellsItOfWindows) {
    auto window = makeWindow();
    auto screen = RecordingController::init("ZKVCircleView");
    std::shared_ptr<NSView> first = screen->view();
    // After setView replaces it, the first view is no longer linked to the controller: adding it
    // to a window and removing it produces no events.
    screen->setView(NSView::initWithFrame(NSMakeRect(0, 0, 10, 10)));
    screen->events.clear();
    window->contentView()->addSubview(first);
    first->removeFromSuperview();
    EXPECT_TRUE(screen->events.empty());
}

TEST(NSViewController, ChildControllersJoinAndLeave) {
    auto parent = NSViewController::initWithNibNameBundle(std::nullopt, nullptr);
    auto other = NSViewController::initWithNibNameBundle(std::nullopt, nullptr);
    auto a = NSViewController::initWithNibNameBundle(std::nullopt, nullptr);
    auto b = NSViewController::initWithNibNameBundle(std::nullopt, nullptr);
    parent->addChildViewController(a);
    parent->addChildViewController(b);
    EXPECT_EQ(parent->childViewControllers(), (std::vector<std::shared_ptr<NSViewController>>{a, b}));
    EXPECT_EQ(a->parentViewController(), parent);
    // Adding a child to a second parent takes it out of the first parent's list and repoints its
    // parent.
    other->addChildViewController(a);
    EXPECT_EQ(parent->childViewControllers(), std::vector<std::shared_ptr<NSViewController>>{b});
    EXPECT_EQ(a->parentViewController(), other);
    b->removeFromParentViewController();
    EXPECT_TRUE(parent->childViewControllers().empty());
    EXPECT_EQ(b->parentViewController(), nullptr);
    b->removeFromParentViewController(); // without a parent: nothing happens
}

TEST(NSViewController, ContentViewControllerGivesTheWindowItsView) {
    auto window = makeWindow();
    auto screen = RecordingController::init("Main");
    // The controller's view becomes the window's content view and, as the next check shows, has
    // the content rect's height of 600.
    window->setContentViewController(screen);
    EXPECT_EQ(window->contentView(), screen->view());
    EXPECT_DOUBLE_EQ(screen->view()->frame().size.height, 600);
    EXPECT_EQ(screen->view()->window(), window);
}

} // namespace
