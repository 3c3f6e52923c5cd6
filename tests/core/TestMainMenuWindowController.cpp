/*
 * Checks that loading the main interface shows a MainMenuWindowController window with a hidden
 * title on a transparent title bar. Its content view stacks three subviews, bottom to top: a dark
 * visual-effect blur, a layer-backed view filling the bounds, and the conversion screen's view,
 * whose header reads DROP PHOTOS HERE.
 */
#include "Core/Shell/MainMenuWindowController.h"
#include "platform/appkit/NSVisualEffectView.h"
#include "tests/core/ScreenTestSupport.h"

namespace {

using zkv::test::ScreenTest;

class MainMenuWindowControllerTest : public ScreenTest {};

TEST_F(MainMenuWindowControllerTest, StartShowsTheConversionScreenOverTheBlurAndTheTint) {
    std::shared_ptr<ZKVCircleViewController> screen = loadMainInterface();
    ASSERT_NE(screen, nullptr);
    std::shared_ptr<NSWindow> shown = window();
    ASSERT_NE(std::dynamic_pointer_cast<MainMenuWindowController>(shown), nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->titlebarAppearsTransparent());
    EXPECT_EQ(shown->titleVisibility(), NSWindowTitleHidden);

    const std::vector<std::shared_ptr<NSView>>& stack = shown->contentView()->subviews();
    // Index 0 is the bottom-most subview, so the order checked below is the drawing order.
    ASSERT_EQ(stack.size(), 3U);
    auto blur = std::dynamic_pointer_cast<NSVisualEffectView>(stack[0]);
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->material(), NSVisualEffectMaterialDark);
    EXPECT_TRUE(CGRectEqualToRect(stack[1]->frame(), shown->contentView()->bounds()));
    ASSERT_NE(stack[1]->layer(), nullptr);
    EXPECT_EQ(stack[2], screen->view());
    EXPECT_EQ(zkv::test::text(screen->headerLabel()), "DROP PHOTOS HERE");
}

} // namespace
