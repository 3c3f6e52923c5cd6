#include "decoding/HevcTileDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace zkv {
namespace {

// Exact conversion: chroma taken from its nearest sample at full horizontal resolution, with
// accurate rounding; against an independent decode of real phone tiles this matched bit for bit,
// where bilinear or bicubic chroma came to 48 to 50 dB. Sizes are equal, so nothing is scaled.
constexpr int scalerFlags = SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
// Rows of the staging buffer that libswscale writes are aligned for its vector code.
constexpr int stagingRowAlignment = 32;

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerDeleter {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct AvMemoryDeleter {
    void operator()(std::uint8_t* bytes) const { av_free(bytes); }
};
struct MallocDeleter {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;

// The decoder's own log would add lines beside the two this module writes.
void silenceFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// One line with FFmpeg's text for the code, written in one piece so that the lines of tiles
// failing on different threads do not mix; then the code itself is thrown.
[[noreturn]] void reportAndThrow(const char* prefix, int code) {
    char text[256] = {};
    av_strerror(code, text, sizeof text);
    const std::string line = std::string(prefix) + text + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    throw code;
}

FramePtr decodePicture(const std::vector<std::uint8_t>& stream) {
    if (stream.size() > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("HEVC stream too long for one packet");
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_HEVC);
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!codec || !context || avcodec_open2(context.get(), codec, nullptr) < 0) {
        throw std::logic_error("Could not open codec");
    }
    PacketPtr packet(av_packet_alloc());
    if (!packet) {
        throw std::bad_alloc();
    }
    // The packet borrows the stream's bytes; the decoder copies what it keeps.
    packet->data = const_cast<std::uint8_t*>(stream.data());
    packet->size = static_cast<int>(stream.size());
    int result = avcodec_send_packet(context.get(), packet.get());
    packet->data = nullptr;
    packet->size = 0;
    packet.reset();
    if (result < 0) {
        reportAndThrow("Error sending packet to HEVC decoder: ", result);
    }
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        throw std::bad_alloc();
    }
    result = avcodec_receive_frame(context.get(), frame.get());
    if (result == AVERROR(EAGAIN)) {
        // Phone tiles come out right after their packet; streams whose parameters allow pictures
        // to be reordered are held back until the decoder hears that nothing follows.
        if (avcodec_send_packet(context.get(), nullptr) == 0) {
            result = avcodec_receive_frame(context.get(), frame.get());
        }
    }
    if (result != 0) {
        reportAndThrow("Error decoding frame: ", result);
    }
    return frame;
}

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
    ScalerPtr scaler(sws_getContext(frame.width, frame.height, source.pixelFormat, frame.width, frame.height,
                                    AV_PIX_FMT_RGB24, scalerFlags, nullptr, nullptr, nullptr));
    if (!scaler) {
        throw std::runtime_error("HEVC tile: no conversion to RGB for the decoded pixel format");
    }
    const int* sourceMatrix = sws_getCoefficients(scalerMatrixOf(frame.colorspace));
    const int* rgbMatrix = sws_getCoefficients(SWS_CS_DEFAULT);
    if (sws_setColorspaceDetails(scaler.get(), sourceMatrix, source.fullRange ? 1 : 0, rgbMatrix, 1, 0,
                                 1 << 16, 1 << 16) < 0) {
        throw std::runtime_error("HEVC tile: the decoded colour details cannot be converted to RGB");
    }
    return scaler;
}

RgbData convertToRgb(const AVFrame& frame) {
    const int width = frame.width;
    const int height = frame.height;
    if (width <= 0 || height <= 0 || !frame.data[0]) {
        throw std::runtime_error("HEVC tile: the decoded frame has no picture");
    }
    const int size = av_image_get_buffer_size(AV_PIX_FMT_RGB24, width, height, 1);
    const int stagingSize = av_image_get_buffer_size(AV_PIX_FMT_RGB24, width, height, stagingRowAlignment);
    if (size <= 0 || stagingSize <= 0) {
        throw std::runtime_error("HEVC tile: the decoded frame is too large for an RGB buffer");
    }
    std::unique_ptr<std::uint8_t, MallocDeleter> pixels(static_cast<std::uint8_t*>(std::malloc(size)));
    std::unique_ptr<std::uint8_t, AvMemoryDeleter> staging(
        static_cast<std::uint8_t*>(av_malloc(stagingSize)));
    if (!pixels || !staging) {
        throw std::bad_alloc();
    }
    std::uint8_t* stagingPlanes[4] = {};
    int stagingLinesizes[4] = {};
    av_image_fill_arrays(stagingPlanes, stagingLinesizes, staging.get(), AV_PIX_FMT_RGB24, width, height,
                         stagingRowAlignment);

    const ScalerPtr scaler = makeScaler(frame);
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, height, stagingPlanes, stagingLinesizes) !=
        height) {
        throw std::runtime_error("HEVC tile: the conversion to RGB failed");
    }
    av_image_copy_to_buffer(pixels.get(), size, stagingPlanes, stagingLinesizes, AV_PIX_FMT_RGB24, width,
                            height, 1);

    RgbData result;
    result.data = pixels.release();
    result.size = static_cast<std::uint64_t>(size);
    result.width = width;
    result.height = height;
    return result;
}

} // namespace

RgbData decodeHevcTile(std::vector<std::uint8_t> stream) {
    silenceFfmpegLog();
    const FramePtr frame = decodePicture(stream);
    return convertToRgb(*frame);
}

} // namespace zkv
