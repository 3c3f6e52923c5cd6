// Converts one decoded picture to packed 8-bit RGB, honouring its pixel format, colour range and
// matrix coefficients.
#pragma once

#include "decoding/RgbData.h"

struct AVFrame;

namespace zkv {
class TileArena;
}

namespace zkv {

// Any YUV, grey or RGB layout that libswscale reads, at any bit depth; unspecified matrix
// coefficients count as BT.601. The result's pixels come from arena when one is given (and live as
// long as it does); otherwise the caller owns them (free). Throws
// std::runtime_error for a frame without a picture, too large for one buffer, or of a format
// libswscale cannot convert; nothing stays allocated then.
RgbData frameToRgb(const AVFrame& frame, TileArena* arena = nullptr);

} // namespace zkv
