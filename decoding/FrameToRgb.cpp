#include "decoding/FrameToRgb.h"

#include "decoding/TileArena.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace zkv {
namespace {

// Exact conversion: chroma taken from its nearest sample at full horizontal resolution, with
// accurate rounding; against an independent decode of real phone tiles this matched bit for bit,
// where bilinear or bicubic chroma came to 48 to 50 dB. Sizes are equal, so nothing is scaled.
constexpr int scalerFlags = SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;

struct ScalerDeleter {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct MallocDeleter {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;

// The scaler's matrix for the frame's matrix coefficients; unspecified ones are taken as
// BT.601, what phones write.
int scalerMatrixOf(AVColorSpace space) {
    switch (space) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_ITU601;
    }
}

struct SourceFormat {
    AVPixelFormat pixelFormat;
    bool fullRange;
};

// The "J" formats are the plain ones in full range; libswscale wants the plain format and the
// range given apart.
SourceFormat sourceFormatOf(const AVFrame& frame) {
    const bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
        return {AV_PIX_FMT_YUV420P, true};
    case AV_PIX_FMT_YUVJ422P:
        return {AV_PIX_FMT_YUV422P, true};
    case AV_PIX_FMT_YUVJ444P:
        return {AV_PIX_FMT_YUV444P, true};
    case AV_PIX_FMT_YUVJ440P:
        return {AV_PIX_FMT_YUV440P, true};
    case AV_PIX_FMT_YUVJ411P:
        return {AV_PIX_FMT_YUV411P, true};
    default:
        return {static_cast<AVPixelFormat>(frame.format), fullRange};
    }
}

ScalerPtr makeScaler(const AVFrame& frame) {
    const SourceFormat source = sourceFormatOf(frame);
    // libswscale stops the program on a format it has no description of.
    if (!av_pix_fmt_desc_get(source.pixelFormat) || !sws_isSupportedInput(source.pixelFormat)) {
        throw std::runtime_error("RGB conversion: libswscale cannot read the decoded pixel format");
    }
    ScalerPtr scaler(sws_getContext(frame.width, frame.height, source.pixelFormat, frame.width, frame.height,
                                    AV_PIX_FMT_RGB24, scalerFlags, nullptr, nullptr, nullptr));
    if (!scaler) {
        throw std::runtime_error("RGB conversion: libswscale cannot read the decoded pixel format");
    }
    const int* sourceMatrix = sws_getCoefficients(scalerMatrixOf(frame.colorspace));
    const int* rgbMatrix = sws_getCoefficients(SWS_CS_DEFAULT);
    if (sws_setColorspaceDetails(scaler.get(), sourceMatrix, source.fullRange ? 1 : 0, rgbMatrix, 1, 0,
                                 1 << 16, 1 << 16) < 0) {
        throw std::runtime_error("RGB conversion: libswscale refused the decoded colour details");
    }
    return scaler;
}

} // namespace

RgbData frameToRgb(const AVFrame& frame, TileArena* arena) {
    const int width = frame.width;
    const int height = frame.height;
    if (width <= 0 || height <= 0 || !frame.data[0]) {
        throw std::runtime_error("RGB conversion: the decoded frame has no picture");
    }
    const int size = av_image_get_buffer_size(AV_PIX_FMT_RGB24, width, height, 1);
    if (size <= 0) {
        throw std::runtime_error("RGB conversion: the decoded frame is too large for one buffer");
    }
    // libswscale writes the packed rows straight into the result: no staging copy.
    std::unique_ptr<std::uint8_t, MallocDeleter> owned;
    std::uint8_t* pixels = nullptr;
    if (arena != nullptr) {
        pixels = arena->allocate(static_cast<std::size_t>(size));
    } else {
        owned.reset(static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size))));
        pixels = owned.get();
    }
    if (pixels == nullptr) {
        throw std::bad_alloc();
    }
    std::uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
    int linesizes[4] = {3 * width, 0, 0, 0};

    const ScalerPtr scaler = makeScaler(frame);
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, height, planes, linesizes) != height) {
        throw std::runtime_error("RGB conversion: libswscale failed");
    }

    RgbData result;
    result.data = arena != nullptr ? pixels : owned.release();
    result.size = static_cast<std::uint64_t>(size);
    result.width = width;
    result.height = height;
    return result;
}

} // namespace zkv
