// The image writer: encodes an NSImage as JPEG or PNG with the encoder's defaults and writes the file.
//
//     zkv::saveImage(*picture, *url, NSDataWritingAtomic, NSBitmapImageFileTypeJPEG);
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSURL.h"
#include "platform/imageio/NSBitmapImageRep.h"
#include "platform/imageio/NSImage.h"

#include <memory>

namespace zkv {

// The encoded file's bytes: the image's TIFFRepresentation read back as a bitmap and encoded with no
// properties set. nil when any of the three gives none.
std::shared_ptr<NSData> encodedImage(const NSImage& image, NSBitmapImageFileType type);

// Encodes the image and writes it to url with the options (NSDataWritingAtomic: an existing file is
// replaced whole, and a failed write leaves it as it was). False whenever no file was written: the
// write fails, or the image gives nothing to encode; nothing is reported, but `error`, when given, is
// set to why (the system's reason for a failed write, such as "... : Permission denied").
bool saveImage(const NSImage& image, const NSURL& url, NSDataWritingOptions options,
               NSBitmapImageFileType type, std::shared_ptr<NSError>* error = nullptr);
// saveImage's second step: writes what encodedImage gave; nil is a picture that could not be encoded.
bool writeEncodedImage(const std::shared_ptr<NSData>& bytes, const NSURL& url, NSDataWritingOptions options,
                       std::shared_ptr<NSError>* error = nullptr);
bool saveJPEG(const NSImage& image, const NSURL& url, NSDataWritingOptions options);
bool savePNG(const NSImage& image, const NSURL& url, NSDataWritingOptions options);

} // namespace zkv
