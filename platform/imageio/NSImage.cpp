/*
 * Holds one reference to a picture in pixels (image_, null until something is drawn) and a size in
 * points. lockFocus makes a bitmap canvas at twice the point size, draws the current picture into
 * it and pushes it as the thread's current context. unlockFocus pops it and swaps a snapshot of
 * the canvas in as the new picture, so these calls must come in pairs, and the destructor pops a
 * focus left open. drawInRectFromRectOperationFraction crops and fades the picture, then draws it
 * into whatever context is current. TIFFRepresentation hands NSBitmapImageRep a bitmap that shares
 * the picture.
 */
#include "platform/imageio/NSImage.h"

#include "platform/cg/CGBitmapContext.h"
#include "platform/cg/CGCurrentContext.h"
#include "platform/cg/ImagePixels.h"
#include "platform/imageio/BitmapArchive.h"
#include "platform/imageio/NSBitmapImageRep.h"

#include <cmath>

namespace {

// The NSCompositingOperation values for copy and source-atop. blendModeFor maps only these two,
// and every other value draws normally.
constexpr int compositingCopy = 1;
constexpr int compositingSourceAtop = 5;

CGBlendMode blendModeFor(NSCompositingOperation operation) {
    switch (static_cast<int>(operation)) {
    case compositingCopy:
        return kCGBlendModeCopy;
    case compositingSourceAtop:
        return kCGBlendModeSourceAtop;
    default:
        return kCGBlendModeNormal;
    }
}

// Pixels for a size in points at the backing scale; 0 when it cannot be a canvas.
std::size_t backingPixels(CGFloat points) {
    // For example, 100.3 points becomes 200.6, which rounds to 201 pixels. 0.2 points rounds to 0,
    // which is below 1 and so gives no canvas.
    const CGFloat pixels = std::round(points * NSImage::backingScaleFactor);
    return pixels >= 1 && pixels <= static_cast<CGFloat>(zkv::cg::maximumSide)
               ? static_cast<std::size_t>(pixels)
               : 0;
}

CGImageRef fadedCopy(CGImageRef image, CGFloat fraction) {
    std::vector<std::uint8_t> rgba = zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Premultiplied);
    // fraction is above 0 and below 1 here, so the factor lies from 0 to 255. For instance, 0.5
    // gives lround(127.5), which is 128.
    const auto factor = static_cast<std::uint8_t>(std::lround(fraction * 255));
    // The pixels are premultiplied, so scaling all four bytes, alpha included, fades colour and
    // coverage together.
    for (std::uint8_t& value : rgba) {
        value = zkv::cg::premultiply(value, factor);
    }
    return zkv::cg::createImage(std::move(rgba), CGImageGetWidth(image), CGImageGetHeight(image),
                                kCGImageAlphaPremultipliedLast);
}

} // namespace

std::shared_ptr<NSImage> NSImage::initWithCGImageSize(CGImageRef image, NSSize size) {
    if (image == nullptr) {
        return nullptr;
    }
    // Only a size of zero in both directions counts as unset. A size of (0, 50) is kept as it is.
    if (size.width == 0 && size.height == 0) {
        size = CGSizeMake(static_cast<CGFloat>(CGImageGetWidth(image)),
                          static_cast<CGFloat>(CGImageGetHeight(image)));
    }
    return construct<NSImage>(CGImageRetain(image), size);
}

std::shared_ptr<NSImage> NSImage::initWithSize(NSSize size) {
    return construct<NSImage>(nullptr, size);
}

std::shared_ptr<NSImage> NSImage::initWithData(const std::shared_ptr<NSData>& data) {
    const auto rep = NSBitmapImageRep::initWithData(data);
    if (rep == nullptr) {
        return nullptr;
    }
    // Points equal pixels here. initWithCGImageSize retains the picture before the rep drops its
    // own reference.
    const NSSize size{static_cast<CGFloat>(rep->pixelsWide()), static_cast<CGFloat>(rep->pixelsHigh())};
    return initWithCGImageSize(rep->cgImage(), size);
}

std::shared_ptr<NSImage> NSImage::initWithContentsOfFile(const std::string& path) {
    return initWithData(NSData::initWithContentsOfFile(path));
}

std::shared_ptr<NSImage> NSImage::initWithContentsOfURL(const std::shared_ptr<NSURL>& url) {
    if (url == nullptr || !url->isFileURL()) {
        return nullptr;
    }
    return initWithContentsOfFile(url->path());
}

NSImage::~NSImage() {
    // Pops so that the context stack does not keep the canvas released on the next line.
    if (focused_) {
        zkv::cg::popCurrentContext();
    }
    CGContextRelease(canvas_);
    CGImageRelease(image_);
}

void NSImage::lockFocus() {
    // A second lockFocus is ignored, which keeps one push for each focus and one pop in
    // unlockFocus.
    if (focused_) {
        return;
    }
    focused_ = true;
    const std::size_t width = backingPixels(size_.width);
    const std::size_t height = backingPixels(size_.height);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    canvas_ = CGBitmapContextCreate(nullptr, width, height, 8, 0, space, kCGImageAlphaPremultipliedLast);
    CGColorSpaceRelease(space);
    if (canvas_ != nullptr) {
        CGContextSetAllowsAntialiasing(canvas_, false);
        CGContextSetShouldAntialias(canvas_, false);
        CGContextSetInterpolationQuality(canvas_, kCGInterpolationNone);
        // Maps points onto whole pixels. For example, 100.3 points onto 201 pixels gives a scale
        // of about 2.004, which absorbs the rounding.
        CGContextScaleCTM(canvas_, static_cast<CGFloat>(width) / size_.width,
                          static_cast<CGFloat>(height) / size_.height);
        // The picture so far goes in first, so new drawing lands on top of it.
        CGContextDrawImage(canvas_, CGRectMake(0, 0, size_.width, size_.height), image_);
    }
    // Pushed even when null, so that drawing meant for this image goes nowhere else.
    zkv::cg::pushCurrentContext(canvas_);
}

void NSImage::unlockFocus() {
    if (!focused_) {
        return;
    }
    focused_ = false;
    // The pop comes before the snapshot so that later drawing on this thread no longer reaches the
    // canvas. A null canvas leaves image_ unchanged.
    zkv::cg::popCurrentContext();
    if (canvas_ != nullptr) {
        CGImageRef picture = CGBitmapContextCreateImage(canvas_);
        CGContextRelease(canvas_);
        canvas_ = nullptr;
        CGImageRelease(image_);
        image_ = picture;
    }
}

// The pixels of srcRect, one reference to the caller: the whole picture when srcRect is empty or covers it.
CGImageRef NSImage::sourcePart(NSRect srcRect) const {
    const CGRect src = CGRectStandardize(srcRect);
    const auto width = static_cast<CGFloat>(CGImageGetWidth(image_));
    const auto height = static_cast<CGFloat>(CGImageGetHeight(image_));
    // A standardized rectangle has no negative size. A zero point size cannot give a scale, so the
    // whole picture is used.
    if (CGRectIsEmpty(src) || size_.width <= 0 || size_.height <= 0) {
        return CGImageRetain(image_);
    }
    const CGFloat kx = width / size_.width;
    const CGFloat ky = height / size_.height;
    // Points count from the bottom left, pixels from the top left.
    const CGRect pixels = CGRectMake(src.origin.x * kx, (size_.height - src.origin.y - src.size.height) * ky,
                                     src.size.width * kx, src.size.height * ky);
    // For example, take a 50×50-point image of 100×100 pixels, so kx is 2. The source (0,0,25,25)
    // maps to (0,50,50,50), the bottom-left quarter counted from the top. CGRectIntegral rounds
    // outward, so a rectangle that nearly covers the picture uses it without a crop.
    if (CGRectEqualToRect(CGRectIntegral(pixels), CGRectMake(0, 0, width, height))) {
        return CGImageRetain(image_);
    }
    // This can be null, for instance for a rectangle outside the picture, and the caller then
    // draws nothing.
    return CGImageCreateWithImageInRect(image_, pixels);
}

void NSImage::drawInRectFromRectOperationFraction(NSRect dstRect, NSRect srcRect,
                                                  NSCompositingOperation operation, CGFloat fraction) const {
    CGContextRef context = zkv::cg::currentContext();
    // Written as !(fraction > 0) so that NaN is turned away along with zero and negative values.
    if (context == nullptr || image_ == nullptr || !(fraction > 0)) {
        return;
    }
    CGImageRef part = sourcePart(srcRect);
    // A fraction of 1 or more draws the part unfaded.
    if (part != nullptr && fraction < 1) {
        CGImageRef faded = fadedCopy(part, fraction);
        CGImageRelease(part);
        part = faded;
    }
    if (part == nullptr) {
        return;
    }
    // Saving and restoring keeps this blend mode from affecting the caller's later drawing.
    CGContextSaveGState(context);
    CGContextSetBlendMode(context, blendModeFor(operation));
    CGContextDrawImage(context, dstRect, part);
    CGContextRestoreGState(context);
    CGImageRelease(part);
}

std::shared_ptr<NSData> NSImage::TIFFRepresentation() const {
    if (image_ == nullptr) {
        return nullptr;
    }
    // The picture never changes, so the bitmap is the picture itself; the bytes are made only for a
    // reader that wants them.
    std::shared_ptr<NSBitmapImageRep> bitmap = NSBitmapImageRep::initWithCGImage(image_);
    // The size is known without archiving. The lambda holds the bitmap, and with it the picture,
    // for as long as the data may still produce its bytes.
    return NSData::dataWithBytesMadeOnDemand(zkv::imageio::archivedSize(image_), bitmap, [bitmap] {
        return zkv::imageio::archiveBitmap(bitmap->cgImage());
    });
}
