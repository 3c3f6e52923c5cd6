/*
 * Turns an NSImage into file bytes and writes them. encodedImage goes through a TIFF copy and a
 * bitmap rep to the chosen encoder. writeEncodedImage writes those bytes or reports why there are
 * none, and saveImage chains the two. saveJPEG and savePNG fix the type and pass no error out.
 */
#include "Core/Conversion/ImageWriter.h"

namespace zkv {

std::shared_ptr<NSData> encodedImage(const NSImage& image, NSBitmapImageFileType type) {
    const std::shared_ptr<NSData> bitmap = image.TIFFRepresentation();
    if (bitmap == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<NSBitmapImageRep> rep = NSBitmapImageRep::initWithData(bitmap);
    if (rep == nullptr) {
        return nullptr;
    }
    return rep->representationUsingTypeProperties(type, {});
}

bool writeEncodedImage(const std::shared_ptr<NSData>& bytes, const NSURL& url, NSDataWritingOptions options,
                       std::shared_ptr<NSError>* error) {
    // nil bytes become a code-0 error here, so an encoding failure reaches the caller's error
    // pointer the same way as a failed write.
    if (bytes == nullptr) {
        if (error != nullptr) {
            *error = NSError::errorWithCode(0, "the picture could not be encoded");
        }
        return false;
    }
    return bytes->writeToURLOptionsError(url, options, error);
}

bool saveImage(const NSImage& image, const NSURL& url, NSDataWritingOptions options,
               NSBitmapImageFileType type, std::shared_ptr<NSError>* error) {
    return writeEncodedImage(encodedImage(image, type), url, options, error);
}

bool saveJPEG(const NSImage& image, const NSURL& url, NSDataWritingOptions options) {
    return saveImage(image, url, options, NSBitmapImageFileTypeJPEG);
}

bool savePNG(const NSImage& image, const NSURL& url, NSDataWritingOptions options) {
    return saveImage(image, url, options, NSBitmapImageFileTypePNG);
}

} // namespace zkv
