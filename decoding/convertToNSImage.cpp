#include "decoding/convertToNSImage.h"

#include "platform/cg/CGBitmapContext.h"
#include "platform/cg/CGContext.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace {

// The thumbnail's aspect ratio, width over height.
constexpr double sixBySeven = 0.8571428571428571;

// |cos| of a quarter turn as the double computation gives it: the canvas size keeps this tiny term.
constexpr float quarterTurnCosine = 6.123234262925839e-17f;

// A side given in pixels as a double, truncated; 0 for anything that cannot be one (NaN, < 1, huge).
std::size_t wholePixels(double side) {
    if (!(side >= 1) || side > static_cast<double>(zkv::cg::maximumSide)) {
        return 0;
    }
    return static_cast<std::size_t>(side);
}

// A canvas that copies pixels one to one: no antialiasing and no interpolation.
CGContextRef createCanvas(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                          CGColorSpaceRef space) {
    CGContextRef canvas = CGBitmapContextCreate(nullptr, width, height, bitsPerComponent, 0, space,
                                                kCGImageAlphaPremultipliedLast);
    if (canvas == nullptr) {
        return nullptr;
    }
    CGContextSetAllowsAntialiasing(canvas, false);
    CGContextSetShouldAntialias(canvas, false);
    CGContextSetInterpolationQuality(canvas, kCGInterpolationNone);
    return canvas;
}

// The canvas's picture; the canvas is released.
CGImageRef takePicture(CGContextRef canvas) {
    CGContextFlush(canvas);
    CGImageRef picture = CGBitmapContextCreateImage(canvas);
    CGContextRelease(canvas);
    return picture;
}

// image drawn at (0, 0, width, height) on a canvas of that size with the image's own bits and colour
// space: a picture that owns its pixels.
CGImageRef drawnOnOwnCanvas(CGImageRef image, std::size_t width, std::size_t height) {
    CGContextRef canvas =
        createCanvas(width, height, CGImageGetBitsPerComponent(image), CGImageGetColorSpace(image));
    if (canvas == nullptr) {
        return nullptr;
    }
    CGContextDrawImage(canvas, CGRectMake(0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height)),
                       image);
    return takePicture(canvas);
}

CGImageRef ownedCopy(CGImageRef image) {
    return drawnOnOwnCanvas(image, CGImageGetWidth(image), CGImageGetHeight(image));
}

// An image of the thumbnail, and whether it still reads the decoder object's buffer in place.
struct ThumbPicture {
    CGImageRef image = nullptr;
    bool inPlace = false;
};

ThumbPicture thumbPicture(const std::uint8_t* data, std::uint64_t orientation, double width, double height) {
    CGImageRef image = convertToNSImage::cgImageFromRgb(data, width, height);
    if (image == nullptr || orientation < 2) {
        return ThumbPicture{image, image != nullptr};
    }
    CGImageRef turned = convertToNSImage::orientImage(image, orientation);
    if (turned == nullptr) {
        return ThumbPicture{image, true};
    }
    CGImageRelease(image);
    return ThumbPicture{turned, false};
}

ThumbPicture thumbPictureOf(HEVCDecodedData& data) {
    const std::uint8_t* pixels = data.getPointerThumbData();
    if (pixels == nullptr) {
        return ThumbPicture{};
    }
    const CGSize size = data.getThumbSize();
    return thumbPicture(pixels, data.orientation(), size.width, size.height);
}

// The image with its own pixels: the one given, or a copy when it reads the decoder's buffer.
CGImageRef detached(ThumbPicture picture) {
    if (!picture.inPlace) {
        return picture.image;
    }
    CGImageRef copy = ownedCopy(picture.image);
    CGImageRelease(picture.image);
    return copy;
}

// The part of image cut around its centre to 6:7, on a canvas of its own; null when it cannot be made.
CGImageRef cutToSixBySeven(CGImageRef image) {
    const std::size_t width = CGImageGetWidth(image);
    const std::size_t height = CGImageGetHeight(image);
    const double w = static_cast<double>(width);
    const double h = static_cast<double>(height);
    std::size_t cutWidth = width;
    std::size_t cutHeight = height;
    std::size_t x = 0;
    std::size_t y = 0;
    if (w / h > sixBySeven) {
        cutWidth = static_cast<std::size_t>(h * sixBySeven);
        x = (width - cutWidth) / 2;
    } else {
        cutHeight = static_cast<std::size_t>(w / sixBySeven);
        assert(cutHeight <= height);
        y = (height - cutHeight) / 2;
    }
    CGImageRef crop = CGImageCreateWithImageInRect(
        image, CGRectMake(static_cast<CGFloat>(x), static_cast<CGFloat>(y), static_cast<CGFloat>(cutWidth),
                          static_cast<CGFloat>(cutHeight)));
    if (crop == nullptr) {
        return nullptr;
    }
    CGImageRef picture = drawnOnOwnCanvas(crop, cutWidth, cutHeight);
    CGImageRelease(crop);
    return picture;
}

// Tile i lies in column i mod columns and row i div columns, the first row at the top; a row is as
// high as its last tile. Whatever stands out past the canvas is cut off.
void drawTiles(CGContextRef canvas, const HEVCDecodedData& data) {
    const double height = static_cast<double>(data.height());
    double x = 0;
    double rowOffset = 0;
    std::uint64_t column = 0;
    for (std::uint64_t i = 0; i < data.count(); ++i) {
        const CGSize size = data.getSizeImageAtIndex(i);
        CGImageRef tile =
            convertToNSImage::cgImageFromRgb(data.getPointerImageAtIndex(i), size.width, size.height);
        if (tile != nullptr) {
            CGContextDrawImage(
                canvas, CGRectMake(x, height - size.height - rowOffset, size.width, size.height), tile);
            CGImageRelease(tile);
        }
        if (column + 1 < data.columns()) {
            column += 1;
            x += size.width;
        } else {
            column = 0;
            x = 0;
            rowOffset += size.height;
        }
    }
}

// An image whose size in points is its size in pixels; takes over the reference.
} // namespace

std::shared_ptr<NSImage> convertToNSImage::imageOfPixelSize(CGImageRef image) {
    if (image == nullptr) {
        return nullptr;
    }
    auto result =
        NSImage::initWithCGImageSize(image, CGSizeMake(static_cast<CGFloat>(CGImageGetWidth(image)),
                                                       static_cast<CGFloat>(CGImageGetHeight(image))));
    CGImageRelease(image);
    return result;
}

CGImageRef convertToNSImage::cgImageFromRgb(const std::uint8_t* data, double width, double height) {
    const std::size_t w = wholePixels(width);
    const std::size_t h = wholePixels(height);
    if (data == nullptr || !zkv::cg::withinBounds(w, h)) {
        return nullptr;
    }
    CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, data, w * h * 3, nullptr);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGImageRef image = CGImageCreate(w, h, 8, 24, 3 * w, space, kCGImageAlphaNone, provider, nullptr, false,
                                     kCGRenderingIntentDefault);
    CGColorSpaceRelease(space);
    CGDataProviderRelease(provider);
    return image;
}

CGImageRef convertToNSImage::thumbImageFromRgb(const std::uint8_t* data, std::uint64_t orientation,
                                               double width, double height) {
    return thumbPicture(data, orientation, width, height).image;
}

CGImageRef convertToNSImage::orientImage(CGImageRef image, std::uint64_t orientation) {
    switch (orientation) {
    case 2:
        return rotateFlipImage(image, true, false, 0);
    case 3:
        return rotateFlipImage(image, true, true, 0);
    case 4:
        return rotateFlipImage(image, false, true, 0);
    case 5:
        return rotateFlipImage(image, false, true, 90);
    case 6:
        return rotateFlipImage(image, false, false, -90);
    case 7:
        return rotateFlipImage(image, true, false, 90);
    case 8:
        return rotateFlipImage(image, true, true, -90);
    default:
        return nullptr;
    }
}

CGImageRef convertToNSImage::rotateFlipImage(CGImageRef image, bool flipH, bool flipV, float degrees) {
    if (image == nullptr) {
        return nullptr;
    }
    assert(std::isfinite(degrees) && std::fabs(degrees) < 1e9f);
    const int wholeDegrees = static_cast<int>(degrees);
    double angle = 0;
    float cosine = 0;
    if (wholeDegrees == 90 || wholeDegrees == -90) {
        angle = wholeDegrees == 90 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        cosine = quarterTurnCosine;
    } else {
        angle = wholeDegrees * std::numbers::pi / 180;
        cosine = static_cast<float>(std::fabs(std::cos(angle)));
    }
    const float sine = static_cast<float>(std::fabs(std::sin(angle)));

    const float w = static_cast<float>(CGImageGetWidth(image));
    const float h = static_cast<float>(CGImageGetHeight(image));
    const float newW = w * cosine + h * sine;
    const float newH = w * sine + h * cosine;
    CGContextRef canvas = createCanvas(static_cast<std::size_t>(newW), static_cast<std::size_t>(newH),
                                       CGImageGetBitsPerComponent(image), CGImageGetColorSpace(image));
    if (canvas == nullptr) {
        return nullptr;
    }

    const CGFloat tx = flipH ? newW : 0;
    const CGFloat ty = flipV ? newH : 0;
    CGAffineTransform transform =
        CGAffineTransformScale(CGAffineTransformMakeTranslation(tx, ty), flipH ? -1 : 1, flipV ? -1 : 1);
    if (degrees != 0) {
        // The halves are the new height's first, then the new width's: for a quarter turn this is the
        // source's own centre.
        const CGAffineTransform toCentre = CGAffineTransformMakeTranslation(newW * 0.5, newH * 0.5);
        const CGAffineTransform rotation =
            CGAffineTransformTranslate(CGAffineTransformRotate(toCentre, angle), newH * -0.5, newW * -0.5);
        transform = CGAffineTransformConcat(rotation, transform);
    }
    CGContextConcatCTM(canvas, transform);
    CGContextDrawImage(canvas, CGRectMake(0, 0, w, h), image);
    return takePicture(canvas);
}

CGImageRef convertToNSImage::composedImage(HEVCDecodedData& data) {
    if (data.count() == 0) {
        return nullptr;
    }
    // A file's grid may name any output size: past the canvas bounds nothing is allocated for it.
    CGContextRef canvas = nullptr;
    if (zkv::cg::withinBounds(data.width(), data.height())) {
        CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
        canvas = createCanvas(data.width(), data.height(), 8, space);
        CGColorSpaceRelease(space);
    }
    if (canvas == nullptr) {
        data.freeMem();
        return nullptr;
    }
    drawTiles(canvas, data);
    data.freeMem();
    return takePicture(canvas);
}

CGImageRef convertToNSImage::uprightImage(CGImageRef image, std::uint64_t orientation) {
    if (image == nullptr || orientation <= 1) {
        return image;
    }
    CGImageRef turned = orientImage(image, orientation);
    if (turned == nullptr) {
        return image;
    }
    CGImageRelease(image);
    return turned;
}

CGImageRef convertToNSImage::refFromHEVCDecodedData(const std::shared_ptr<HEVCDecodedData>& data) {
    if (data == nullptr) {
        return nullptr;
    }
    data->decodeImage();
    return uprightImage(composedImage(*data), data->orientation());
}

std::shared_ptr<NSImage> convertToNSImage::fromHEVCDecodedData(const std::shared_ptr<HEVCDecodedData>& data) {
    return imageOfPixelSize(refFromHEVCDecodedData(data));
}

std::shared_ptr<NSImage>
convertToNSImage::thumb60x70FromHEVCDecodedData(const std::shared_ptr<HEVCDecodedData>& data) {
    if (data == nullptr) {
        return nullptr;
    }
    ThumbPicture picture = thumbPictureOf(*data);
    if (picture.image == nullptr) {
        picture = ThumbPicture{refFromHEVCDecodedData(data), false};
        if (picture.image == nullptr) {
            return nullptr;
        }
    }
    if (CGImageGetWidth(picture.image) != 0 && CGImageGetHeight(picture.image) != 0) {
        if (CGImageRef cut = cutToSixBySeven(picture.image)) {
            CGImageRelease(picture.image);
            picture = ThumbPicture{cut, false};
        }
    }
    CGImageRef image = detached(picture);
    if (image == nullptr) {
        return nullptr;
    }
    return imageOfPixelSize(image);
}

std::shared_ptr<NSImage>
convertToNSImage::thumbFromHEVCDecodedData(const std::shared_ptr<HEVCDecodedData>& data) {
    if (data == nullptr) {
        return nullptr;
    }
    const ThumbPicture picture = thumbPictureOf(*data);
    if (picture.image == nullptr) {
        return nullptr;
    }
    CGImageRef image = detached(picture);
    if (image == nullptr) {
        return nullptr;
    }
    return imageOfPixelSize(image);
}
