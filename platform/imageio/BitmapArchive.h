// The in-memory bitmap that NSImage's TIFFRepresentation hands out and NSBitmapImageRep reads back: a short
// header and the image's rows in its own pixel layout, so the trip loses nothing. It never goes to disk.
//
//     header: "ZKVBMP01", width, height and bitmap info as little-endian 32-bit numbers
//     then height rows of width pixels, packed (3 bytes a pixel without alpha, 4 with)
#pragma once

#include "platform/cg/CGImage.h"
#include "platform/foundation/NSData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zkv::imageio {

std::vector<std::uint8_t> archiveBitmap(CGImageRef image);
// The number of bytes archiveBitmap gives for image.
std::size_t archivedSize(CGImageRef image);
// True when the bytes start with the archive's signature.
bool looksLikeBitmapArchive(const std::uint8_t* bytes, std::size_t size);
// An image over the rows inside data itself (it keeps data alive, and nothing is copied). One reference to
// the caller; null when the header is wrong or the rows are not all there.
CGImageRef unarchiveBitmap(const std::shared_ptr<NSData>& data);

} // namespace zkv::imageio
