// Where views and layers show at a media time: the compositor draws them there, and the frame
// damage notes from the same figures what moved between two frames.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/quartzcore/CALayer.h"

#include <QTransform>

namespace zkv::qt {

QTransform qtTransform(const CGAffineTransform& t);

// Maps the view's own coordinates to its superview's, with its frame's origin as shown at `now`.
CGAffineTransform shownTransformToSuperview(const NSView& view, CFTimeInterval now);

// Whether the layer fills its bounds with a background colour at `now`.
bool fillsBounds(const CALayer& layer, CFTimeInterval now);

// Where the layer itself draws, in its own coordinates: its bounds where it fills them (a
// background or contents) and, for a shape layer, its path with the stroke's width and a point
// for antialiasing; an empty box when it draws nothing.
CGRect ownDrawingBox(const CALayer& layer, CFTimeInterval now);

// What the layer and its sublayers reach, in its own coordinates: their bounds and drawing.
CGRect layerTreeBox(const CALayer& layer, CFTimeInterval now);

// The box grown to whole pixels of a raster of `scale` pixels a point, so a bitmap drawn at that
// scale lands on pixel boundaries.
CGRect snappedOut(CGRect box, double scale);

} // namespace zkv::qt
