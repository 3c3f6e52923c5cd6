/*
 * Draws images into bitmap canvases. The setters store flags, and save and restore copy the state
 * (the transform and the blend mode) onto a stack and back. CGContextDrawImage builds the
 * image-to-canvas transform, clips it to the canvas and picks a compositing mode. It then takes
 * one of three paths: adopting a picture's memory outright, drawing rows through an axis map, or
 * sampling through the inverse transform.
 */
#include "platform/cg/CGContext.h"

#include "platform/cg/AxisDrawing.h"
#include "platform/cg/CGObjects.h"
#include "platform/cg/NearestSampling.h"

#include <cmath>

using zkv::cg::Compositing;

CGContextRef CGContextRetain(CGContextRef context) {
    return zkv::cg::retainRef(context);
}

void CGContextRelease(CGContextRef context) {
    zkv::cg::releaseRef(context);
}

void CGContextSetAllowsAntialiasing(CGContextRef context, bool allowsAntialiasing) {
    if (context != nullptr) {
        context->allowsAntialiasing = allowsAntialiasing;
    }
}

void CGContextSetShouldAntialias(CGContextRef context, bool shouldAntialias) {
    if (context != nullptr) {
        context->shouldAntialias = shouldAntialias;
    }
}

void CGContextSetInterpolationQuality(CGContextRef context, CGInterpolationQuality quality) {
    if (context != nullptr) {
        context->interpolationQuality = quality;
    }
}

void CGContextSetBlendMode(CGContextRef context, CGBlendMode mode) {
    if (context != nullptr) {
        context->state.blendMode = mode;
    }
}

void CGContextSaveGState(CGContextRef context) {
    if (context != nullptr) {
        // Copies the whole state, so a later restore undoes every change made between the two
        // calls together.
        context->savedStates.push_back(context->state);
    }
}

void CGContextRestoreGState(CGContextRef context) {
    // An unbalanced restore on an empty stack is ignored.
    if (context != nullptr && !context->savedStates.empty()) {
        context->state = context->savedStates.back();
        context->savedStates.pop_back();
    }
}

void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform) {
    if (context != nullptr) {
        // The new transform goes first, acting in user space before the current transform.
        // Example: with a translation by (10, 0) as the current transform, ScaleCTM(2, 2) sends
        // the user point (1, 0) to (2, 0) and then to (12, 0).
        context->state.ctm = CGAffineTransformConcat(transform, context->state.ctm);
    }
}

void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy) {
    CGContextConcatCTM(context, CGAffineTransformMakeScale(sx, sy));
}

CGAffineTransform CGContextGetCTM(CGContextRef context) {
    return context == nullptr ? CGAffineTransformIdentity : context->state.ctm;
}

namespace {

bool isFinite(CGAffineTransform t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// From the image's pixel grid (y down) through user space and the CTM to the canvas's pixel grid (y down).
CGAffineTransform imageToCanvas(const CGContext& context, CGRect rect, const CGImage& image) {
    // Scales image pixels to rect and flips y, so image row 0 lands on rect's top edge. Example:
    // rect (0, 0, 100, 50) and a 50×25 image give a = 2, d = −2, ty = 50, so pixel (0, 0) goes to
    // (0, 50).
    const CGAffineTransform toUser{rect.size.width / static_cast<CGFloat>(image.width),
                                   0,
                                   0,
                                   -rect.size.height / static_cast<CGFloat>(image.height),
                                   rect.origin.x,
                                   rect.origin.y + rect.size.height};
    // Turns user y, which points up, into canvas rows, which count down: y becomes height − y.
    const CGAffineTransform toRows{1, 0, 0, -1, 0, static_cast<CGFloat>(context.height)};
    // The order is image grid, then user space, then the current transform, then canvas rows.
    return CGAffineTransformConcat(CGAffineTransformConcat(toUser, context.state.ctm), toRows);
}

Compositing compositingFor(const CGContext& context, const CGImage& image) {
    // These are the same formats that isOpaqueImage treats as opaque.
    const bool opaque =
        image.format == zkv::cg::PixelFormat::RGB || image.format == zkv::cg::PixelFormat::RGBX;
    switch (context.state.blendMode) {
    case kCGBlendModeCopy:
        return Compositing::Copy;
    case kCGBlendModeSourceAtop:
        return Compositing::SourceAtop;
    case kCGBlendModeNormal:
        break;
    }
    // An opaque source over anything, and any source over a blank canvas, is a copy; copies take the fast
    // row paths.
    return opaque || context.blank ? Compositing::Copy : Compositing::SourceOver;
}

void drawSampled(CGContext& context, CGAffineTransform forward, CGRect bounds, const CGImage& image,
                 Compositing compositing) {
    const CGFloat determinant = forward.a * forward.d - forward.b * forward.c;
    // A singular transform has no inverse to sample through, so nothing is drawn.
    if (determinant == 0) {
        return;
    }
    // Rounds the clipped bounds outward to whole pixels. The bounds already lie inside the canvas,
    // so the casts below never see a negative value.
    const CGRect pixels = CGRectIntegral(bounds);
    const zkv::cg::PixelRegion region{
        static_cast<std::size_t>(pixels.origin.x), static_cast<std::size_t>(pixels.origin.y),
        static_cast<std::size_t>(pixels.size.width), static_cast<std::size_t>(pixels.size.height)};
    // Finishes any pending clearing and copies storage that a picture shares. A null result drops
    // the drawing.
    const zkv::cg::CanvasPixels canvas = context.writablePixels();
    if (canvas.bytes != nullptr) {
        zkv::cg::sampleNearest(image.pixels(), canvas, CGAffineTransformInvert(forward), region, compositing);
    }
}

bool isOpaqueImage(const CGImage& image) {
    // knownOpaque comes from a canvas picture, set when the canvas was opaque at that moment.
    return image.knownOpaque || image.format == zkv::cg::PixelFormat::RGB ||
           image.format == zkv::cg::PixelFormat::RGBX;
}

// A copy of a whole picture of the canvas's own layout, one to one onto the whole canvas: the canvas can
// take the picture's memory itself (copied only if drawn over later).
bool canAdopt(const CGContext& context, const CGImage& image, const zkv::cg::AxisMap& map,
              zkv::cg::PixelRegion region, Compositing compositing) {
    // The map below is compared field by field against a default-constructed AxisMap, with zero
    // offsets.
    const zkv::cg::AxisMap identity;
    // Adopting is allowed only when the picture's bytes can serve as the canvas: same size and row
    // stride, premultiplied RGBA from offset 0, memory the provider owns, and bytes for every row.
    // The canvas must also hold its own storage, since adopting would leave the caller's memory
    // unwritten.
    return compositing == Compositing::Copy && map.ux == identity.ux && map.uy == identity.uy &&
           map.vx == identity.vx && map.vy == identity.vy && map.u0 == 0 && map.v0 == 0 &&
           region == zkv::cg::PixelRegion{0, 0, context.width, context.height} &&
           image.width == context.width && image.height == context.height &&
           image.format == zkv::cg::PixelFormat::RGBAPremultiplied &&
           image.bytesPerRow == context.bytesPerRow && image.offset == 0 && image.provider->ownsBytes() &&
           image.provider->size >= context.height * context.bytesPerRow && context.storage != nullptr;
}

} // namespace

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image) {
    // An empty rect, for example one of width 0, draws nothing.
    if (context == nullptr || image == nullptr || CGRectIsEmpty(rect)) {
        return;
    }
    const CGAffineTransform forward = imageToCanvas(*context, rect, *image);
    // Huge rect sizes or transform entries give infinities or NaN that would spoil the bounds, so
    // such draws are dropped.
    if (!isFinite(forward)) {
        return;
    }
    const CGRect whole =
        CGRectMake(0, 0, static_cast<CGFloat>(image->width), static_cast<CGFloat>(image->height));
    const CGRect canvasRect =
        CGRectMake(0, 0, static_cast<CGFloat>(context->width), static_cast<CGFloat>(context->height));
    // The image's box on the canvas, cut to the canvas. It is empty when the image lands entirely
    // outside.
    const CGRect bounds = CGRectIntersection(CGRectApplyAffineTransform(whole, forward), canvasRect);
    if (CGRectIsEmpty(bounds)) {
        return;
    }
    const Compositing compositing = compositingFor(*context, *image);
    // When axisMapFromTransform yields a map, the row paths draw; otherwise the sampler at the end
    // does.
    if (const auto map = zkv::cg::axisMapFromTransform(forward)) {
        const auto region =
            zkv::cg::coveredRegion(*map, image->width, image->height, context->width, context->height);
        // An empty optional ends the draw without touching the canvas.
        if (!region) {
            return;
        }
        if (canAdopt(*context, *image, *map, *region, compositing)) {
            // Shares the picture's bytes instead of copying pixels; writablePixels copies them
            // before any later write.
            context->adopt(image->provider, isOpaqueImage(*image));
            return;
        }
        const zkv::cg::CanvasPixels canvas = compositing == Compositing::Copy
                                                 ? context->pixelsToOverwrite(*region, isOpaqueImage(*image))
                                                 : context->writablePixels();
        if (canvas.bytes != nullptr) {
            zkv::cg::drawAxisMap(image->pixels(), canvas, *map, *region, compositing);
        }
        return;
    }
    drawSampled(*context, forward, bounds, *image, compositing);
}

void CGContextFlush(CGContextRef /*context*/) {
}
