/*
 * Renders buttons through the Qt Compositor into an image and reads pixels back to check how cells
 * draw. A cell class named after cell: in an interface file replaces the button's drawing and
 * receives the button's bounds and view. A plain button's bezel darkens while it is highlighted.
 * An image drawn with source-atop lands only where the cell already painted and fades when the
 * cell is disabled. Each pixel is read through pixelAt, which turns a y-up point into the image's
 * y-down row.
 */
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/controls/ImageDrawing.h"
#include "platform/appkit/controls/NSButton.h"
#include "platform/appkit/nib/NSNib.h"
#include "platform/appkit/nib/NibClassRegistry.h"
#include "platform/appkit/qt/Compositor.h"
#include "tests/appkit/PixelImages.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <cstdint>
#include <cstdlib>

namespace {

// An application cell that paints its whole frame red, in place of the default face.
class RedCell final : public NSButtonCell {
public:
    // The interface file makes this cell through its registered name TestRedCell. The inherited
    // constructor reads the button-cell keys, so the file's title and bezelStyle still reach the
    // cell.
    static std::shared_ptr<RedCell> initWithCoder(const std::shared_ptr<NSCoder>& coder) {
        return construct<RedCell>(coder);
    }
    // Records the frame and view it was given, then fills that frame red. The test expects the
    // button's bounds (0 0 80 40), not the button's place in the window.
    void drawWithFrameInView(NSRect frame, const std::shared_ptr<NSView>& view) override {
        drawnFrame = frame;
        drawnIn = view;
        NSColor::colorWithRedGreenBlueAlpha(1, 0, 0, 1)->setFill();
        NSBezierPath::bezierPathWithRect(frame)->fill();
    }
    NSRect drawnFrame = NSZeroRect;
    std::weak_ptr<NSView> drawnIn;

private:
    friend class NSObject;
    using NSButtonCell::NSButtonCell;
};

// A picture one pixel wide: red above blue, shown at `size` points.
std::shared_ptr<NSImage> redOverBlue(NSSize size) {
    // Six bytes make one RGB pixel per row over two rows, one column wide, scaled to the given
    // size.
    return zkv::test::imageOfRGB({255, 0, 0, 0, 0, 255}, 1, 2, size);
}

// Draws as an application's button cell does: a white face on the left half, then the image over
// the whole frame with source-atop, at 0.6 when disabled.
class FaceAndImageCell final : public NSButtonCell {
public:
    // Made directly rather than from a file, so construct takes no coder.
    static std::shared_ptr<FaceAndImageCell> make() { return construct<FaceAndImageCell>(); }
    void drawWithFrameInView(NSRect frame, const std::shared_ptr<NSView>&) override {
        NSColor::whiteColor()->setFill();
        NSBezierPath::bezierPathWithRect(NSMakeRect(0, 0, frame.size.width / 2, frame.size.height))->fill();
        // Source-atop keeps the image only over pixels the white face already covers, so the right
        // half of the frame stays free of it.
        zkv::drawImageInRect(*image(), frame, NSCompositingOperationSourceAtop, isEnabled() ? 1.0 : 0.6);
    }
};

// Row 0 of the image is its top, so y is flipped. In a 100-pixel-high image, y = 30 reads row 69.
QColor pixelAt(const QImage& image, NSPoint point) {
    return image.pixelColor(static_cast<int>(point.x), image.height() - 1 - static_cast<int>(point.y));
}

// The custom button's red cell covers x 10 to 90 and y 10 to 50 in the window. So (50, 30) and
// (12, 12) must be red, while (150, 30), inside the plain button, must not be.
TEST(CellDrawing, ACellClassNamedInTheInterfaceFileDrawsTheButton) {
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
    auto root = std::static_pointer_cast<NSView>(objects.at(0));
    auto custom = std::static_pointer_cast<NSButton>(root->subviews().at(0));
    auto cell = std::dynamic_pointer_cast<RedCell>(custom->cell());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->title(), "Go");
    EXPECT_EQ(cell->bezelStyle(), NSBezelStyleTexturedRounded);

    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 200, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    window->contentView()->addSubview(root);
    zkv::qt::Compositor compositor;
    // Pixel ratio 1 and time 0, so each image pixel is one point.
    QImage image = compositor.renderWindowToImage(*window, 1, 0);
    ASSERT_EQ(image.width(), 200);
    EXPECT_EQ(pixelAt(image, NSMakePoint(50, 30)), QColor(Qt::red));
    EXPECT_EQ(pixelAt(image, NSMakePoint(12, 12)), QColor(Qt::red));
    EXPECT_NE(pixelAt(image, NSMakePoint(150, 30)), QColor(Qt::red));
    EXPECT_TRUE(CGRectEqualToRect(cell->drawnFrame, NSMakeRect(0, 0, 80, 40)));
    EXPECT_EQ(cell->drawnIn.lock(), custom);
}

TEST(CellDrawing, ThePlainButtonDrawsItsBezelDarkerWhileHeld) {
    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 100, 50), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    auto button = NSButton::initWithFrame(NSMakeRect(0, 0, 100, 50));
    window->contentView()->addSubview(button);
    zkv::qt::Compositor compositor;
    // The sample at (10, 25) lies inside the bezel. setHighlighted alone changes the drawing, with
    // no mouse event needed.
    QColor resting = pixelAt(compositor.renderWindowToImage(*window, 1, 0), NSMakePoint(10, 25));
    button->buttonCell()->setHighlighted(true);
    QColor held = pixelAt(compositor.renderWindowToImage(*window, 1, 0), NSMakePoint(10, 25));
    EXPECT_LT(held.lightness(), resting.lightness());
}

TEST(CellDrawing, AnImageDrawnSourceAtopShowsUprightOnlyOverWhatTheCellDrewAndFadesWhenDisabled) {
    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 80, 40), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    auto button = NSButton::initWithFrame(NSMakeRect(0, 0, 80, 40));
    auto cell = FaceAndImageCell::make();
    // The one-column picture is stretched over the 80 × 40 frame, so its top pixel fills the upper
    // half and its bottom pixel the lower half.
    cell->setImage(redOverBlue(NSMakeSize(80, 40)));
    button->setCell(cell);
    window->contentView()->addSubview(button);
    zkv::qt::Compositor compositor;
    QImage enabled = compositor.renderWindowToImage(*window, 1, 0);
    // The button is flipped; the picture's top row still shows at the top.
    // Scaling may smooth: a colour within a few steps counts.
    auto near = [](QColor shown, QColor expected) {
        return std::abs(shown.red() - expected.red()) < 8 && std::abs(shown.green() - expected.green()) < 8 &&
               std::abs(shown.blue() - expected.blue()) < 8;
    };
    EXPECT_TRUE(near(pixelAt(enabled, NSMakePoint(20, 36)), Qt::red));
    EXPECT_TRUE(near(pixelAt(enabled, NSMakePoint(20, 4)), Qt::blue));
    EXPECT_NE(pixelAt(enabled, NSMakePoint(60, 36)), QColor(Qt::red)) << "nothing under it there";

    // The button is marked for display so that the next render draws the disabled cell.
    cell->setEnabled(false);
    button->setNeedsDisplay(true);
    // The expected colour works out as 0.6 × 255 + 0.4 × 255 = 255 for red, and 0.4 × 255 = 102
    // for green and blue, over the white face.
    QColor faded = pixelAt(compositor.renderWindowToImage(*window, 1, 0), NSMakePoint(20, 36));
    // 0.6 of red over white.
    EXPECT_TRUE(near(faded, QColor(255, 102, 102)));
}

} // namespace
