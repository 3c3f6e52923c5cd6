/*
 * Packs an image into a 20-byte header followed by its rows with no padding, and turns such bytes
 * back into an image without copying them. archiveBitmap and archivedSize compute the same size
 * from imagePixels. unarchiveBitmap checks the signature, the dimensions and the exact body size.
 * It then wraps the rows in a data provider that holds a heap copy of the shared pointer and
 * deletes it in its release callback, which keeps the data alive as long as the image uses it.
 */
#include "platform/imageio/BitmapArchive.h"

#include "platform/cg/CGBitmapContext.h"
#include "platform/cg/CGDataProvider.h"
#include "platform/cg/ImagePixels.h"

#include <cstring>

namespace zkv::imageio {

namespace {

constexpr char signature[8] = {'Z', 'K', 'V', 'B', 'M', 'P', '0', '1'};
// Eight signature bytes plus width, height and bitmap info at 4 bytes each: 20 bytes in all.
constexpr std::size_t headerSize = sizeof signature + 3 * 4;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

std::uint32_t getU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

std::size_t pixelBytesFor(CGBitmapInfo info) {
    return (info & kCGBitmapAlphaInfoMask) == kCGImageAlphaNone ? 3 : 4;
}

} // namespace

std::vector<std::uint8_t> archiveBitmap(CGImageRef image) {
    const zkv::cg::SourcePixels pixels = zkv::cg::imagePixels(image);
    const std::size_t rowBytes = pixels.width * zkv::cg::bytesPerPixel(pixels.format);
    std::vector<std::uint8_t> out(signature, signature + sizeof signature);
    out.reserve(headerSize + rowBytes * pixels.height);
    putU32(out, static_cast<std::uint32_t>(pixels.width));
    putU32(out, static_cast<std::uint32_t>(pixels.height));
    putU32(out, CGImageGetBitmapInfo(image));
    for (std::size_t y = 0; y < pixels.height; ++y) {
        // Only rowBytes of each row are taken, so any row padding in the source stays out of the
        // archive.
        const std::uint8_t* row = pixels.pixel(0, y);
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

std::size_t archivedSize(CGImageRef image) {
    const zkv::cg::SourcePixels pixels = zkv::cg::imagePixels(image);
    return headerSize + pixels.width * zkv::cg::bytesPerPixel(pixels.format) * pixels.height;
}

bool looksLikeBitmapArchive(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

CGImageRef unarchiveBitmap(const std::shared_ptr<NSData>& data) {
    const std::uint8_t* bytes = data == nullptr ? nullptr : data->bytes();
    const std::size_t size = data == nullptr ? 0 : data->length();
    if (bytes == nullptr || size < headerSize || !looksLikeBitmapArchive(bytes, size)) {
        return nullptr;
    }
    // The fields follow the signature at offsets 8, 12 and 16.
    const std::size_t width = getU32(bytes + 8);
    const std::size_t height = getU32(bytes + 12);
    const CGBitmapInfo info = getU32(bytes + 16);
    if (!zkv::cg::withinBounds(width, height)) {
        return nullptr;
    }
    const std::size_t pixelBytes = pixelBytesFor(info);
    // The body must match exactly: a 2 by 3 image without alpha needs 18 bytes after the header,
    // and with alpha 24.
    if (size - headerSize != width * height * pixelBytes) {
        return nullptr;
    }
    CGDataProviderRef provider = CGDataProviderCreateWithData(
        new std::shared_ptr<NSData>(data), bytes + headerSize, size - headerSize,
        [](void* owner, const void*, std::size_t) { delete static_cast<std::shared_ptr<NSData>*>(owner); });
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // CGImageCreate checks the layout itself: an unknown bitmap info gives null.
    CGImageRef image = CGImageCreate(width, height, 8, pixelBytes * 8, width * pixelBytes, space, info,
                                     provider, nullptr, false, kCGRenderingIntentDefault);
    CGColorSpaceRelease(space);
    // CGImageCreate retains the provider, so this release leaves the image's own reference.
    CGDataProviderRelease(provider);
    return image;
}

} // namespace zkv::imageio
