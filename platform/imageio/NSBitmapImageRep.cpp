/*
 * Turns file bytes into a bitmap that holds one reference to a CGImage, and writes that image back
 * out as JPEG or PNG. decode checks the format by its leading bytes, tries each decoder, and hands
 * its reference straight to the new rep. initWithCGImage takes a reference of its own instead, and
 * the destructor releases whichever reference the rep holds.
 */
#include "platform/imageio/NSBitmapImageRep.h"

#include "platform/foundation/NSNumber.h"
#include "platform/imageio/BitmapArchive.h"
#include "platform/imageio/JPEGCodec.h"
#include "platform/imageio/PNGCodec.h"

#include <cmath>

namespace {

// Formats are tried in order: JPEG, then PNG, then the in-memory bitmap archive. The first match
// decides, and a decoder's failure is not retried as another format. The result is one reference
// owned by the caller, or null.
CGImageRef decode(const std::shared_ptr<NSData>& data) {
    const std::uint8_t* bytes = data->bytes();
    const std::size_t size = data->length();
    if (zkv::imageio::looksLikeJPEG(bytes, size)) {
        return zkv::imageio::decodeJPEG(bytes, size);
    }
    if (zkv::imageio::looksLikePNG(bytes, size)) {
        return zkv::imageio::decodePNG(bytes, size);
    }
    if (zkv::imageio::looksLikeBitmapArchive(bytes, size)) {
        return zkv::imageio::unarchiveBitmap(data);
    }
    return nullptr;
}

int jpegQuality(const NSBitmapImageRepProperties& properties) {
    const auto found = properties.find(NSImageCompressionFactor);
    const auto factor =
        found == properties.end() ? nullptr : std::dynamic_pointer_cast<NSNumber>(found->second);
    // A missing key, a value that is not an NSNumber, and a NaN or infinite factor all give the
    // default quality.
    if (factor == nullptr || !std::isfinite(factor->doubleValue())) {
        return zkv::imageio::jpegDefaultQuality;
    }
    // The factor is clamped to 0..1, then scaled and rounded. For example, 0.756 gives 76, 2.0
    // gives 100 and -1 gives 0.
    return static_cast<int>(std::lround(std::fmin(std::fmax(factor->doubleValue(), 0.0), 1.0) * 100));
}

} // namespace

std::shared_ptr<NSBitmapImageRep> NSBitmapImageRep::initWithData(const std::shared_ptr<NSData>& data) {
    if (data == nullptr) {
        return nullptr;
    }
    // An NSImage's TIFFRepresentation: the bitmap it was made from, without reading it back.
    if (const auto bitmap = std::dynamic_pointer_cast<NSBitmapImageRep>(data->source())) {
        // Shares the same picture and takes a reference of its own, so no decoding is done.
        return initWithCGImage(bitmap->cgImage());
    }
    CGImageRef image = decode(data);
    if (image == nullptr) {
        return nullptr;
    }
    // No retain here, because decode already returned a reference that now belongs to the rep.
    return construct<NSBitmapImageRep>(image);
}

std::shared_ptr<NSBitmapImageRep> NSBitmapImageRep::initWithCGImage(CGImageRef image) {
    if (image == nullptr) {
        return nullptr;
    }
    return construct<NSBitmapImageRep>(CGImageRetain(image));
}

NSBitmapImageRep::~NSBitmapImageRep() {
    CGImageRelease(image_);
}

std::shared_ptr<NSData>
NSBitmapImageRep::representationUsingTypeProperties(NSBitmapImageFileType type,
                                                    const NSBitmapImageRepProperties& properties) const {
    std::optional<std::vector<std::uint8_t>> encoded;
    if (type == NSBitmapImageFileTypeJPEG) {
        encoded = zkv::imageio::encodeJPEG(image_, jpegQuality(properties));
    } else if (type == NSBitmapImageFileTypePNG) {
        encoded = zkv::imageio::encodePNG(image_);
    }
    // TIFF, BMP, GIF and JPEG 2000 leave encoded empty and give nil, as does a failed encode.
    return encoded ? NSData::dataWithBytes(std::move(*encoded)) : nullptr;
}

std::size_t NSBitmapImageRep::pixelsWide() const {
    return CGImageGetWidth(image_);
}

std::size_t NSBitmapImageRep::pixelsHigh() const {
    return CGImageGetHeight(image_);
}
