// The cells' test interface file, rendered offscreen at device pixel ratio 2 over a transparent
// ground, and pixels read back in a control's own (flipped) points.
#pragma once

#include "Core/Shell/ApplicationClasses.h"
#include "platform/appkit/controls/NSPopUpButton.h"
#include "platform/appkit/nib/NSNib.h"
#include "platform/appkit/qt/Compositor.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zkv::test {

// The controls of TestCells.nib, in the file's order.
enum class CellControl { plain, toggle, disabled, custom, square, rounded, format, formatDisabled, actions };

class CellScene {
public:
    CellScene() {
        registerApplicationClasses();
        auto nib = NSNib::initWithNibNamedBundle(
            "TestCells", NSBundle::bundleWithPath(ZKV_SOURCE_DIR "/tests/core/nibs"), &error_);
        std::vector<std::shared_ptr<NSObject>> objects;
        if (!nib || !nib->instantiateWithOwnerTopLevelObjects(nullptr, &objects, &error_)) {
            ADD_FAILURE() << error_;
            return;
        }
        root_ = std::static_pointer_cast<NSView>(objects.at(0));
        window_ = NSWindow::initWithContentRectStyleMaskBackingDefer(root_->frame(), NSWindowStyleMaskTitled,
                                                                     NSBackingStoreBuffered, false);
        window_->contentView()->addSubview(root_);
    }

    std::shared_ptr<NSButton> control(CellControl which) const {
        return std::static_pointer_cast<NSButton>(root_->subviews().at(static_cast<std::size_t>(which)));
    }
    template <class Cell> std::shared_ptr<Cell> cell(CellControl which) const {
        return std::dynamic_pointer_cast<Cell>(control(which)->cell());
    }

    // Draws the window as a frame; pixels are read from the last rendering. One compositor for
    // every frame, as a window has: what a change does not mark for display shows stale.
    void render() { image_ = compositor_.renderWindowToImage(*window_, 2, 0); }
    void markForDisplay() { window_->setViewsNeedDisplay(true); }
    // The device pixel under the point of the control, in its flipped coordinates.
    QColor at(CellControl which, double x, double y) const {
        NSRect frame = control(which)->frame();
        double top = root_->frame().size.height - frame.origin.y - frame.size.height;
        return image_.pixelColor(static_cast<int>(std::floor(2 * (frame.origin.x + x))),
                                 static_cast<int>(std::floor(2 * (top + y))));
    }
    const QImage& image() const { return image_; }

private:
    std::string error_;
    std::shared_ptr<NSView> root_;
    std::shared_ptr<NSWindow> window_;
    zkv::qt::Compositor compositor_;
    QImage image_;
};

// Whether the colour is within `tolerance` steps of the components (0…1) in each channel.
inline bool near(QColor shown, double red, double green, double blue, double alpha, int tolerance = 4) {
    auto close = [tolerance](int value, double expected) {
        return std::abs(value - static_cast<int>(std::lround(expected * 255))) <= tolerance;
    };
    return close(shown.red(), red) && close(shown.green(), green) && close(shown.blue(), blue) &&
           close(shown.alpha(), alpha);
}

} // namespace zkv::test
