/*
 * Tests how button cells draw. A cell class registered with NibClassRegistry and named on an
 * interface file's "cell:" line is built through its initWithCoder. It gets the title and bezel
 * style written under it in the file, and draws the button in place of the default face. A plain
 * button must draw its bezel darker while highlighted. pixelAt turns a y-up point into the image's
 * top-down row.
 */
#include "QtTestSupport.h"
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSNib.h"
#include "platform/appkit/NibClassRegistry.h"
#include "platform/appkit/qt/Compositor.h"

namespace {

// An application cell that paints its whole frame red, in place of the default face.
class RedCell final : public NSButtonCell {
public:
    // The test expects the title and bezelStyle from the file, so initFromCoder must run on the
    // new cell before it is returned.
    static std::shared_ptr<RedCell> initWithCoder(const std::shared_ptr<NSCoder>& coder) {
        std::shared_ptr<RedCell> cell(new RedCell());
        cell->initFromCoder(*coder);
        return cell;
    }
    void drawWithFrameInView(NSRect frame, const std::shared_ptr<NSView>& view) override {
        // Records the frame and view it was given, so the test can check that the cell draws in
        // the button's own coordinates and in that button.
        drawnFrame = frame;
        drawnIn = view;
        NSColor::redColor()->setFill();
        NSBezierPath::bezierPathWithRect(frame)->fill();
    }
    NSRect drawnFrame = NSZeroRect;
    // A weak pointer does not keep the view alive; lock() gives null once the view is gone.
    std::weak_ptr<NSView> drawnIn;
};

QColor pixelAt(const QImage& image, NSPoint point) {
    // Flips y for a top-down image. Example: in a 100-pixel-high image, y 30 reads row 99 - 30 =
    // 69.
    return image.pixelColor(static_cast<int>(point.x), image.height() - 1 - static_cast<int>(point.y));
}

TEST(CellDrawing, ACellClassNamedInTheInterfaceFileDrawsTheButton) {
    // The registry maps the name used in the file to RedCell, with NSButtonCell as its base class.
    zkv::NibClassRegistry::registerClass<RedCell>("TestRedCell", "NSButtonCell", {});
    auto nib = NSNib::initWithText("Buttons", "NSView root\n"
                                              "    frame = 0 0 200 100\n"
                                              "    NSButton custom\n"
                                              "        frame = 10 10 80 40\n"
                                              "        cell: TestRedCell\n"
                                              "            title = \"Go\"\n"
                                              "            bezelStyle = 11\n"
                                              "    NSButton plain\n"
                                              "        frame = 110 10 80 40\n"
                                              "        title = \"Go\"\n");
    std::vector<std::shared_ptr<NSObject>> objects;
    std::string error;
    ASSERT_TRUE(nib->instantiateWithOwnerTopLevelObjects(nullptr, &objects, &error)) << error;
    // The first top-level object is the root view, and its first subview is the "custom" button.
    auto root = std::static_pointer_cast<NSView>(objects.at(0));
    auto custom = std::static_pointer_cast<NSButton>(root->subviews().at(0));
    auto cell = std::dynamic_pointer_cast<RedCell>(custom->cell());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->title(), "Go");
    // The file's bezelStyle = 11 must be read as NSBezelStyleTexturedRounded.
    EXPECT_EQ(cell->bezelStyle(), NSBezelStyleTexturedRounded);

    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 200, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    window->contentView()->addSubview(root);
    zkv::qt::Compositor compositor;
    QImage image = compositor.renderWindowToImage(*window, 1, 0);
    ASSERT_EQ(image.width(), 200);
    // (50, 30) lies inside the custom button's frame, x 10..90 and y 10..50.
    EXPECT_EQ(pixelAt(image, NSMakePoint(50, 30)), QColor(Qt::red));
    // (12, 12) is near the frame's corner. RedCell fills its whole frame, so even the corner is
    // red where a default face would not be.
    EXPECT_EQ(pixelAt(image, NSMakePoint(12, 12)), QColor(Qt::red));
    // The plain button at x 110..190 keeps its own face.
    EXPECT_NE(pixelAt(image, NSMakePoint(150, 30)), QColor(Qt::red));
    // The frame is in the button's own coordinates, so its origin is 0, 0 and not 10, 10.
    EXPECT_TRUE(CGRectEqualToRect(cell->drawnFrame, NSMakeRect(0, 0, 80, 40)));
    EXPECT_EQ(cell->drawnIn.lock(), custom);
}

TEST(CellDrawing, ThePlainButtonDrawsItsBezelDarkerWhileHeld) {
    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 100, 50), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    auto button = NSButton::initWithFrame(NSMakeRect(0, 0, 100, 50));
    window->contentView()->addSubview(button);
    zkv::qt::Compositor compositor;
    QColor resting = pixelAt(compositor.renderWindowToImage(*window, 1, 0), NSMakePoint(10, 25));
    button->buttonCell()->setHighlighted(true);
    QColor held = pixelAt(compositor.renderWindowToImage(*window, 1, 0), NSMakePoint(10, 25));
    // Both renders read the same point, so the only difference is the highlighted state.
    EXPECT_LT(held.lightness(), resting.lightness());
}

} // namespace
