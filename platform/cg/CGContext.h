// Core Graphics drawing contexts: a current transform (y up, origin bottom left) and image drawing.
//
//     CGContextConcatCTM(canvas, CGAffineTransformMakeTranslation(10, 0));
//     CGContextDrawImage(canvas, CGRectMake(0, 0, w, h), image);
//
// Images are drawn by nearest-neighbour sampling; under translations, flips and quarter turns at 1:1 each
// source pixel lands exactly on one canvas pixel. The antialiasing and interpolation settings are kept
// but change nothing: no drawing here blends neighbouring pixels.
#pragma once

#include "platform/cg/CGGeometry.h"
#include "platform/cg/CGImage.h"

struct CGContext;
using CGContextRef = CGContext*;

enum CGInterpolationQuality : std::int32_t {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
};

enum CGBlendMode : std::int32_t {
    kCGBlendModeNormal = 0,      // source over
    kCGBlendModeCopy = 17,       // source replaces the canvas
    kCGBlendModeSourceAtop = 20, // source over the canvas, only where the canvas has alpha; its alpha kept
};

// Both accept null; retain returns its argument.
CGContextRef CGContextRetain(CGContextRef context);
void CGContextRelease(CGContextRef context);

void CGContextSetAllowsAntialiasing(CGContextRef context, bool allowsAntialiasing);
void CGContextSetShouldAntialias(CGContextRef context, bool shouldAntialias);
void CGContextSetInterpolationQuality(CGContextRef context, CGInterpolationQuality quality);
void CGContextSetBlendMode(CGContextRef context, CGBlendMode mode);

// The transform and the blend mode, saved and restored as a pair.
void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context);

// transform applies first, then the current one.
void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform);
void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
CGAffineTransform CGContextGetCTM(CGContextRef context);

// The image's top row goes to the top edge (maximum y) of rect. Pixels outside the canvas are cut off.
void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);
// Drawing is immediate; kept for the callers that flush before taking the picture.
void CGContextFlush(CGContextRef context);
