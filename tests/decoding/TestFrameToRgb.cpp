// The conversion of decoded pictures to RGB over frames made by hand: formats, bit depths, ranges
// and matrices that the HEVC decoder may deliver.
#include "decoding/FrameToRgb.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// An 8-bit RGB triple that a frame is filled from and must convert back to.
struct Colour {
    int r;
    int g;
    int b;
};

// Lets unique_ptr release frames with av_frame_free, which also drops the buffers that
// av_frame_get_buffer attached.
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Luma weights Kr and Kb; the green weight follows as 1 - Kr - Kb.
struct Matrix {
    double kr;
    double kb;
};
constexpr Matrix bt601{0.299, 0.114};
constexpr Matrix bt709{0.2126, 0.0722};

// One sample value of a plane: Y, Cb, Cr in the frame's range and depth, or G, B, R for RGB planes.
int sampleOf(const Colour& c, int component, const Matrix& m, bool fullRange, int bitDepth) {
    // For BT.601 and colour (200, 60, 120): y = 59.8 + 35.22 + 13.68 = 108.7.
    const double y = m.kr * c.r + (1 - m.kr - m.kb) * c.g + m.kb * c.b;
    // Chroma is the scaled colour difference. For the same colour, cb = (120 - 108.7) / 1.772 ≈
    // 6.4 and cr = (200 - 108.7) / 1.402 ≈ 65.1.
    const double cb = (c.b - y) / (2 * (1 - m.kb));
    const double cr = (c.r - y) / (2 * (1 - m.kr));
    // 2^(depth - 8) gives 1 at 8 bits, 4 at 10 bits and 16 at 12 bits.
    const double scale = std::ldexp(1.0, bitDepth - 8);
    double value = 0;
    if (component == 0) {
        // Full range stretches Y over 0..2^depth-1, while limited range maps it to 16..235 and
        // then scales. For y = 108.7 at 8 bits limited: 16 + 93.35 ≈ 109, and at 10 bits about
        // 437.
        value = fullRange ? y * (std::ldexp(1.0, bitDepth) - 1) / 255 : (16 + y * 219 / 255) * scale;
    } else {
        const double chroma = component == 1 ? cb : cr;
        // Chroma centres on 128; limited range squeezes it by 224/255. For cr = 65.1 at 8 bits
        // limited: 128 + 57.2 ≈ 185.
        value = fullRange ? (128 + chroma) * scale : (128 + chroma * 224 / 255) * scale;
    }
    return static_cast<int>(std::lround(value));
}

// Allocates a frame of the given layout and fills each plane with the samples of one colour, so
// every converted pixel should match that colour.
FramePtr flatFrame(AVPixelFormat format, int width, int height, const Colour& colour, AVColorRange range,
                   AVColorSpace space) {
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->color_range = range;
    frame->colorspace = space;
    // Alignment 0 lets FFmpeg choose the padding, so rows can be wider than the picture and are
    // always reached through linesize.
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        ADD_FAILURE() << "no buffer for " << av_get_pix_fmt_name(format);
        // ADD_FAILURE lets the test go on, and the frame comes back without pixel buffers.
        return frame;
    }
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // For GBRP layouts the descriptor lists components as R, G, B with their plane numbers, so
    // component 0 is red even though red sits in another plane.
    const bool rgbPlanes = descriptor->flags & AV_PIX_FMT_FLAG_RGB;
    const bool fullRange =
        range == AVCOL_RANGE_JPEG || rgbPlanes || std::string(descriptor->name).find("yuvj") == 0;
    // Every space other than BT.709 uses BT.601 weights, including unspecified, BT470BG and
    // SMPTE170M.
    const Matrix matrix = space == AVCOL_SPC_BT709 ? bt709 : bt601;
    for (int component = 0; component < descriptor->nb_components; ++component) {
        const AVComponentDescriptor& place = descriptor->comp[component];
        // Luma and RGB planes are full size; only chroma planes shrink by the layout's
        // subsampling.
        const int chromaShiftX = component == 0 || rgbPlanes ? 0 : descriptor->log2_chroma_w;
        const int chromaShiftY = component == 0 || rgbPlanes ? 0 : descriptor->log2_chroma_h;
        // RGB planes hold the colour itself, scaled to the depth.
        const int rgbValue = component == 0 ? colour.r : component == 1 ? colour.g : colour.b;
        const int value =
            rgbPlanes ? static_cast<int>(std::lround(rgbValue * (std::ldexp(1.0, place.depth) - 1) / 255))
                      : sampleOf(colour, component, matrix, fullRange, place.depth);
        // Negating, shifting and negating again rounds up. Width 17 with shift 1 gives 9, so the
        // last odd column still gets chroma.
        const int planeWidth = -((-width) >> chromaShiftX);
        const int planeHeight = -((-height) >> chromaShiftY);
        for (int y = 0; y < planeHeight; ++y) {
            std::uint8_t* row = frame->data[place.plane] + y * frame->linesize[place.plane];
            for (int x = 0; x < planeWidth; ++x) {
                // Samples deeper than 8 bits take two bytes each; memcpy writes them without an
                // aligned 16-bit store, and place.step gives the byte distance between samples.
                if (place.depth > 8) {
                    const std::uint16_t sample = static_cast<std::uint16_t>(value);
                    std::memcpy(row + x * place.step, &sample, 2);
                } else {
                    row[x * place.step] = static_cast<std::uint8_t>(value);
                }
            }
        }
    }
    return frame;
}

// Returns the worst error in any channel of any pixel against the expected colour.
int largestDifference(const RgbData& rgb, const Colour& colour) {
    int largest = 0;
    // i + 2 < size stops at the last whole RGB triple.
    for (std::uint64_t i = 0; i + 2 < rgb.size; i += 3) {
        largest = std::max({largest, std::abs(rgb.data[i] - colour.r), std::abs(rgb.data[i + 1] - colour.g),
                            std::abs(rgb.data[i + 2] - colour.b)});
    }
    return largest;
}

struct FormatCase {
    AVPixelFormat format;
    AVColorRange range;
    AVColorSpace space;
};

// 16 layouts times 4 colours at 34×18. The even size gives 4:2:0 chroma planes of exactly 17×9.
TEST(FrameToRgb, ConvertsEveryLayoutWithItsRangeAndMatrix) {
    const FormatCase cases[] = {
        {AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_JPEG, AVCOL_SPC_SMPTE170M},
        {AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED},
        {AV_PIX_FMT_YUV420P, AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG},
        {AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M},
        {AV_PIX_FMT_YUV420P, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED},
        {AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709},
        {AV_PIX_FMT_YUV420P, AVCOL_RANGE_JPEG, AVCOL_SPC_BT709},
        {AV_PIX_FMT_YUV422P, AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M},
        {AV_PIX_FMT_YUVJ444P, AVCOL_RANGE_JPEG, AVCOL_SPC_SMPTE170M},
        {AV_PIX_FMT_YUV444P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709},
        {AV_PIX_FMT_YUV420P10LE, AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M},
        {AV_PIX_FMT_YUV420P10LE, AVCOL_RANGE_JPEG, AVCOL_SPC_SMPTE170M},
        {AV_PIX_FMT_YUV444P10LE, AVCOL_RANGE_JPEG, AVCOL_SPC_BT709},
        {AV_PIX_FMT_YUV420P12LE, AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M},
        {AV_PIX_FMT_GBRP, AVCOL_RANGE_JPEG, AVCOL_SPC_RGB},
        {AV_PIX_FMT_GBRP10LE, AVCOL_RANGE_JPEG, AVCOL_SPC_RGB},
    };
    // The colours include one near the channel limits and a mid grey, whose chroma is zero.
    const Colour colours[] = {{200, 60, 120}, {30, 180, 90}, {250, 14, 250}, {128, 128, 128}};
    for (const FormatCase& c : cases) {
        for (const Colour& colour : colours) {
            SCOPED_TRACE(testing::Message()
                         << av_get_pix_fmt_name(c.format) << ", range " << c.range << ", matrix " << c.space
                         << ", colour " << colour.r << "," << colour.g << "," << colour.b);
            const FramePtr frame = flatFrame(c.format, 34, 18, colour, c.range, c.space);
            const RgbData rgb = zkv::frameToRgb(*frame);
            EXPECT_EQ(rgb.width, 34);
            EXPECT_EQ(rgb.height, 18);
            EXPECT_EQ(rgb.size, 34u * 18 * 3);
            // A tolerance of 2 absorbs rounding in both the fill and the conversion.
            EXPECT_LE(largestDifference(rgb, colour), 2);
            // The caller owns the returned buffer and releases it with std::free.
            std::free(rgb.data);
        }
    }
}

// Grey layouts have a single plane. A grey of 90 gives y = 90 because the weights sum to 1, and it
// must come back as 90, 90, 90.
TEST(FrameToRgb, GreyPicturesKeepTheirLevel) {
    for (const AVPixelFormat format : {AV_PIX_FMT_GRAY8, AV_PIX_FMT_GRAY10LE}) {
        SCOPED_TRACE(av_get_pix_fmt_name(format));
        const Colour grey{90, 90, 90};
        const FramePtr frame = flatFrame(format, 10, 7, grey, AVCOL_RANGE_JPEG, AVCOL_SPC_UNSPECIFIED);
        const RgbData rgb = zkv::frameToRgb(*frame);
        EXPECT_LE(largestDifference(rgb, grey), 2);
        std::free(rgb.data);
    }
}

TEST(FrameToRgb, RefusesFramesWithoutAPicture) {
    // av_frame_alloc leaves data pointers null and the size zero, so there is no picture to
    // convert.
    FramePtr empty(av_frame_alloc());
    empty->format = AV_PIX_FMT_YUV420P;
    EXPECT_THROW(zkv::frameToRgb(*empty), std::runtime_error);

    // No format, a number past FFmpeg's formats, and a hardware surface with no pixels in memory.
    for (const int format : {int{AV_PIX_FMT_NONE}, int{AV_PIX_FMT_NB} + 5, int{AV_PIX_FMT_VAAPI}}) {
        SCOPED_TRACE(format);
        // A complete frame first, so that only the format number is wrong when conversion is
        // attempted.
        FramePtr frame = flatFrame(AV_PIX_FMT_YUV420P, 8, 8, {1, 2, 3}, AVCOL_RANGE_JPEG, AVCOL_SPC_RGB);
        frame->format = format;
        EXPECT_THROW(zkv::frameToRgb(*frame), std::runtime_error);
    }

    FramePtr negative = flatFrame(AV_PIX_FMT_YUV420P, 8, 8, {1, 2, 3}, AVCOL_RANGE_JPEG, AVCOL_SPC_RGB);
    // The buffers are real here; only the negative height must make the conversion throw.
    negative->height = -8;
    EXPECT_THROW(zkv::frameToRgb(*negative), std::runtime_error);
}

} // namespace
