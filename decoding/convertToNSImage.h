// The picture composer: turns a decoder object's tiles or thumbnail into upright images.
//
//     auto photo = HEVCDecodedData::initWithPath(path);
//     std::shared_ptr<NSImage> picture = convertToNSImage::fromHEVCDecodedData(photo); // nullptr: none
//     std::shared_ptr<NSImage> thumb = convertToNSImage::thumb60x70FromHEVCDecodedData(photo);
//
// Every image handed out owns its pixels, so it outlives the decoder object. Nothing is thrown.
#pragma once

#include "decoding/HEVCDecodedData.h"
#include "platform/cg/CGImage.h"
#include "platform/foundation/NSObject.h"
#include "platform/imageio/NSImage.h"

#include <memory>

class convertToNSImage final : public NSObject {
public:
    convertToNSImage() = delete;

    // The thumbnail the file carries (or, without one, the whole picture), upright and cut around
    // its centre to 6:7 without scaling; nullptr when no picture can be made.
    static std::shared_ptr<NSImage>
    thumb60x70FromHEVCDecodedData(const std::shared_ptr<HEVCDecodedData>& data);
    // The whole upright picture at the grid's output size (turned orientations swap the sides);
    // nullptr when the tiles cannot be decoded. Leaves the object holding no pixels.
    static std::shared_ptr<NSImage> fromHEVCDecodedData(const std::shared_ptr<HEVCDecodedData>& data);
    // The same picture as one image reference for the caller to release, or null.
    static CGImageRef refFromHEVCDecodedData(const std::shared_ptr<HEVCDecodedData>& data);
    // The upright thumbnail without the cut; nullptr without a thumbnail.
    static std::shared_ptr<NSImage> thumbFromHEVCDecodedData(const std::shared_ptr<HEVCDecodedData>& data);

    // The steps the messages above are built of; each returned image is one reference to the caller.

    // An image over packed RGB pixels in place, without copying: valid only while they are. Sizes are
    // truncated to whole pixels; null for no pixels or a size out of bounds.
    static CGImageRef cgImageFromRgb(const std::uint8_t* data, double width, double height);
    // cgImageFromRgb, turned by orientation when it is 2 to 8 and the turn can be made (then the
    // pixels are its own); otherwise the image in place.
    static CGImageRef thumbImageFromRgb(const std::uint8_t* data, std::uint64_t orientation, double width,
                                        double height);
    // A new image turned upright by an EXIF orientation; null for any value outside 2 to 8.
    static CGImageRef orientImage(CGImageRef image, std::uint64_t orientation);
    // A new image turned by degrees (0 or ±90) and then mirrored, on a canvas of the turned size.
    static CGImageRef rotateFlipImage(CGImageRef image, bool flipH, bool flipV, float degrees);
    // The tiles that data holds (after decodeImage) composed on a canvas of the grid's output size, not
    // turned; then data holds no pixels. Null when it holds no tiles or the canvas cannot be made.
    static CGImageRef composedImage(HEVCDecodedData& data);
    // image turned by orientation (orientImage), taking over the reference; image itself when the
    // orientation asks for no turn or the turn cannot be made.
    static CGImageRef uprightImage(CGImageRef image, std::uint64_t orientation);
    // An image whose size in points is its size in pixels, taking over the reference; nullptr for null.
    static std::shared_ptr<NSImage> imageOfPixelSize(CGImageRef image);
};
