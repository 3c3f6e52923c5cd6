// A bitmap read from JPEG, PNG or NSImage's TIFFRepresentation bytes, and encoded to JPEG or PNG.
//
//     auto rep = NSBitmapImageRep::initWithData(image->TIFFRepresentation());
//     auto jpeg = rep ? rep->representationUsingTypeProperties(NSBitmapImageFileTypeJPEG, {}) : nullptr;
#pragma once

#include "platform/cg/CGImage.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"

#include <map>
#include <memory>
#include <string>

enum NSBitmapImageFileType : int {
    NSBitmapImageFileTypeTIFF = 0,
    NSBitmapImageFileTypeBMP = 1,
    NSBitmapImageFileTypeGIF = 2,
    NSBitmapImageFileTypeJPEG = 3,
    NSBitmapImageFileTypePNG = 4,
    NSBitmapImageFileTypeJPEG2000 = 5,
};

using NSBitmapImageRepPropertyKey = std::string;
using NSBitmapImageRepProperties = std::map<NSBitmapImageRepPropertyKey, std::shared_ptr<NSObject>>;

// An NSNumber from 0.0 to 1.0: the JPEG quality, 1.0 the best. Without it JPEG is written at quality 90.
inline const NSBitmapImageRepPropertyKey NSImageCompressionFactor = "NSImageCompressionFactor";

class NSBitmapImageRep final : public NSObject {
public:
    // nil when the bytes are none of JPEG, PNG or a TIFFRepresentation, or are damaged.
    static std::shared_ptr<NSBitmapImageRep> initWithData(const std::shared_ptr<NSData>& data);
    // Keeps a reference to image; nil for null.
    static std::shared_ptr<NSBitmapImageRep> initWithCGImage(CGImageRef image);
    ~NSBitmapImageRep() override;

    // The bytes of a JPEG or PNG file (other types give nil). Photo-grade defaults: JPEG quality 90,
    // baseline, 4:2:0; PNG 8-bit RGB, RGBA only when some pixel is not opaque.
    std::shared_ptr<NSData>
    representationUsingTypeProperties(NSBitmapImageFileType type,
                                      const NSBitmapImageRepProperties& properties) const;

    std::size_t pixelsWide() const;
    std::size_t pixelsHigh() const;
    // Not retained for the caller; valid while the bitmap lives.
    CGImageRef cgImage() const { return image_; }

private:
    friend class NSObject;
    explicit NSBitmapImageRep(CGImageRef image) : image_(image) {}

    CGImageRef image_; // one reference of our own
};
