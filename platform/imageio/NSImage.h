// An image: a picture in pixels and its size in points. Drawing into it (lockFocus) renders at a backing
// scale factor of 2, so an image of w/2 × h/2 points holds w × h pixels.
//
//     auto half = NSImage::initWithSize(NSMakeSize(w * 0.5, h * 0.5));
//     half->lockFocus();
//     picture->drawInRectFromRectOperationFraction(NSMakeRect(0, 0, w * 0.5, h * 0.5), NSMakeRect(0, 0, w,
//     h),
//                                                  NSCompositingOperationCopy, 1.0);
//     half->unlockFocus(); // half now holds picture's w × h pixels
#pragma once

#include "platform/cg/CGContext.h"
#include "platform/cg/CGImage.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"

#include <memory>
#include <string>

// The same names as AppKit's geometry, which spells them the same way.
using NSPoint = CGPoint;
using NSSize = CGSize;
using NSRect = CGRect;

// Declared here, defined with its values by AppKit's drawing constants: copy (1) replaces what is there,
// source-atop (5) draws only where there is something; any other value draws source-over.
enum NSCompositingOperation : int;

class NSImage final : public NSObject {
public:
    static constexpr CGFloat backingScaleFactor = 2;

    // Keeps a reference to image; nil for null. A zero size takes the image's pixel size, as in AppKit.
    static std::shared_ptr<NSImage> initWithCGImageSize(CGImageRef image, NSSize size);
    // An image of that size without pixels until something is drawn into it.
    static std::shared_ptr<NSImage> initWithSize(NSSize size);
    // JPEG, PNG or TIFFRepresentation bytes; the size in points equals the size in pixels. nil when the
    // file cannot be read or decoded.
    static std::shared_ptr<NSImage> initWithData(const std::shared_ptr<NSData>& data);
    static std::shared_ptr<NSImage> initWithContentsOfFile(const std::string& path);
    // File URLs only.
    static std::shared_ptr<NSImage> initWithContentsOfURL(const std::shared_ptr<NSURL>& url);
    ~NSImage() override;

    NSSize size() const { return size_; }
    bool isTemplate() const { return template_; }
    void setTemplate(bool isTemplate) { template_ = isTemplate; }

    // Makes this image the target of drawing on this thread until unlockFocus: a canvas of the size in
    // points times the backing scale factor, holding the image's picture so far. An image too large for a
    // canvas takes no drawing.
    void lockFocus();
    // The canvas becomes the image's picture.
    void unlockFocus();

    // Draws srcRect of this image (points, origin bottom left; an empty rectangle for the whole image) into
    // dstRect of the focused canvas, faded by fraction (0 to 1). Does nothing without a focus.
    void drawInRectFromRectOperationFraction(NSRect dstRect, NSRect srcRect, NSCompositingOperation operation,
                                             CGFloat fraction) const;

    // The picture as it is now, as an in-memory bitmap that NSBitmapImageRep reads (not TIFF bytes): it
    // reads the picture itself, and the bytes are made only for a reader that asks for them. nil without
    // pixels.
    std::shared_ptr<NSData> TIFFRepresentation() const;
    // Not retained for the caller; null without pixels.
    CGImageRef cgImage() const { return image_; }

private:
    friend class NSObject;
    NSImage(CGImageRef image, NSSize size) : image_(image), size_(size) {}

    CGImageRef sourcePart(NSRect srcRect) const;

    CGImageRef image_ = nullptr; // one reference of our own
    NSSize size_;
    bool template_ = false;
    bool focused_ = false;
    CGContextRef canvas_ = nullptr; // while focused
};
