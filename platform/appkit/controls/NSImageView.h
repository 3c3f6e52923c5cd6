// A view that shows an image scaled to fit its bounds, keeping the image's proportions
// (proportionally up or down, centred). Clicks go on to the next responder.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/imageio/NSImage.h"

class NSImageView final : public NSView {
public:
    static std::shared_ptr<NSImageView> initWithFrame(NSRect frame);
    // The view keys and "imageName" (an image asset of the main bundle).
    static std::shared_ptr<NSImageView> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    const std::shared_ptr<NSImage>& image() const { return image_; }
    void setImage(const std::shared_ptr<NSImage>& image);

    void drawRect(NSRect dirtyRect) override;

private:
    friend class NSObject;
    explicit NSImageView(NSRect frame) : NSView(frame) {}
    explicit NSImageView(const std::shared_ptr<NSCoder>& coder);

    std::shared_ptr<NSImage> image_;
};
