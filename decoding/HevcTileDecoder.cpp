#include "decoding/HevcTileDecoder.h"

#include "decoding/FrameToRgb.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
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

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// The largest picture any HEVC level allows (level 6.2: 35 651 584 luma samples), with room for
// FFmpeg rounding the width up to its row alignment (64 columns of the tallest such picture,
// 16 888 rows). A stream of a few bytes may declare far more, which would only cost memory.
constexpr std::int64_t largestPicturePixels = 35651584 + 64 * 16888;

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
    if (context) {
        context->max_pixels = largestPicturePixels;
    }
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

} // namespace

RgbData decodeHevcTile(std::vector<std::uint8_t> stream, TileArena* arena) {
    silenceFfmpegLog();
    const FramePtr frame = decodePicture(stream);
    return frameToRgb(*frame, arena);
}

} // namespace zkv
