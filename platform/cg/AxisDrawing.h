// Drawing a source onto a canvas under an exact pixel mapping: row copies for translations and vertical
// flips (blit), mirrored rows (flip), and a blocked transpose for quarter turns. Each has the same plain
// per-pixel version to be checked against.
#pragma once

#include "platform/cg/AxisMap.h"
#include "platform/cg/PixelBuffers.h"

namespace zkv::cg {

// Each draws the canvas pixels of region, which must lie inside coveredRegion(map, ...).
// map.ux == 1: rows of the source, in either vertical order.
void blit(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map, PixelRegion region,
          Compositing compositing);
// map.ux == -1: rows of the source, each read right to left.
void flip(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map, PixelRegion region,
          Compositing compositing);
// map.swapsAxes(): columns of the source become rows of the canvas.
void quarterTurn(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map,
                 PixelRegion region, Compositing compositing);

// The one of the three that map calls for.
void drawAxisMap(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map,
                 PixelRegion region, Compositing compositing);
// The reference: every pixel on its own, straight from the map's formula.
void drawAxisMapReference(const SourcePixels& source, const CanvasPixels& canvas, const AxisMap& map,
                          PixelRegion region, Compositing compositing);

} // namespace zkv::cg
