#include "platform/imageio/JPEGCodec.h"

#include "platform/cg/CGBitmapContext.h"
#include "platform/cg/ImagePixels.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/CodecMemory.h"
#include "platform/imageio/CodecParallelism.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace zkv::imageio {

namespace {

// libjpeg's default error_exit ends the process: ours jumps back to the call instead. Only plain data
// lives between setjmp and longjmp, so nothing is skipped that needs a destructor.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(errors->jump, 1);
}

// Warnings stay silent, except that a file cut short is an error: libjpeg would fill the rest with grey.
void onMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        jumpOut(info);
    }
}

// A progressive file may hold thousands of tiny scans, each a pass over the whole picture: a file made to
// hang the decoder. Real encoders write about ten.
constexpr int maximumScans = 500;

void limitScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > maximumScans) {
        jumpOut(info);
    }
}

void setUpErrors(ErrorManager& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOut;
    errors.base.emit_message = onMessage;
    errors.base.output_message = [](j_common_ptr) {
    };
}

constexpr long maximumDecoderMemory = 1536L << 20;

struct Decoded {
    std::vector<std::uint8_t> pixels;
    std::size_t width = 0;
    std::size_t height = 0;
};

bool readJPEG(const std::uint8_t* bytes, std::size_t size, Decoded& out) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = &errors.base;
    setUpErrors(errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = limitScans;
    info.progress = &progress;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !zkv::cg::withinBounds(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    // libjpeg's own buffers (whole-picture coefficients for progressive files) are bounded too.
    info.mem->max_memory_to_use = maximumDecoderMemory;
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    const std::size_t rowBytes = out.width * 3;
    // Memory grows with the rows actually read, so a truncated file that claims a huge size costs little.
    while (info.output_scanline < info.output_height) {
        if (!resizeWithoutThrowing(out.pixels, (info.output_scanline + 1) * rowBytes)) {
            ERREXIT1(&info, JERR_OUT_OF_MEMORY, 0);
        }
        JSAMPROW row = out.pixels.data() + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct Encoding {
    std::vector<std::uint8_t> row; // a translucent premultiplied row, made straight
    std::vector<std::uint8_t> bytes;
};

// libjpeg writes the file into a vector of ours, so an error leaves nothing of libjpeg's to free.
// (jpeg_mem_dest's buffer pointer goes stale once its buffer has grown: freeing it after an error
// would free it twice.)
struct VectorDestination {
    jpeg_destination_mgr base;
    std::vector<std::uint8_t>* bytes;
};

// Photos at quality 90 take well under a byte a pixel: half a byte a pixel mostly needs no growing.
constexpr std::size_t smallestDestinationSize = std::size_t{1} << 16;

VectorDestination& destinationOf(j_compress_ptr info) {
    return *reinterpret_cast<VectorDestination*>(info->dest);
}

// Grows the vector to size and points libjpeg at its bytes from `used` on.
void resizeDestination(j_compress_ptr info, std::size_t used, std::size_t size) {
    VectorDestination& destination = destinationOf(info);
    if (!resizeWithoutThrowing(*destination.bytes, size)) {
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    }
    destination.base.next_output_byte = destination.bytes->data() + used;
    destination.base.free_in_buffer = size - used;
}

void startDestination(j_compress_ptr info) {
    const std::size_t pixels = std::size_t{info->image_width} * info->image_height;
    resizeDestination(info, 0, std::max(smallestDestinationSize, pixels / 2));
}

// Called when the whole vector is full.
boolean growDestination(j_compress_ptr info) {
    const std::size_t used = destinationOf(info).bytes->size();
    resizeDestination(info, used, used * 2);
    return TRUE;
}

void finishDestination(j_compress_ptr info) {
    VectorDestination& destination = destinationOf(info);
    destination.bytes->resize(destination.bytes->size() - destination.base.free_in_buffer);
}

// Rows firstRow to firstRow + rowCount - 1 of the image as one JPEG file; restartInterval 0 writes none.
bool writeJPEG(CGImageRef image, int quality, std::size_t firstRow, std::size_t rowCount,
               unsigned restartInterval, Encoding& out) {
    const zkv::cg::SourcePixels pixels = zkv::cg::imagePixels(image);
    VectorDestination destination{};
    destination.base.init_destination = startDestination;
    destination.base.empty_output_buffer = growDestination;
    destination.base.term_destination = finishDestination;
    destination.bytes = &out.bytes;
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = &errors.base;
    setUpErrors(errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    info.image_width = static_cast<JDIMENSION>(pixels.width);
    info.image_height = static_cast<JDIMENSION>(rowCount);
    // The fourth byte, alpha or padding, is skipped: a JPEG holds colours only.
    const bool packedRGB = pixels.format == zkv::cg::PixelFormat::RGB;
    info.input_components = packedRGB ? 3 : 4;
    info.in_color_space = packedRGB ? JCS_RGB : JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // 4:2:0: the two chroma planes at half the resolution in both directions.
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    info.comp_info[1].h_samp_factor = info.comp_info[1].v_samp_factor = 1;
    info.comp_info[2].h_samp_factor = info.comp_info[2].v_samp_factor = 1;
    // The standard Huffman tables, the same for every strip of a picture.
    info.optimize_coding = FALSE;
    info.restart_interval = restartInterval;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Most rows are read in place; libjpeg only reads the rows it is given.
        JSAMPROW row =
            const_cast<JSAMPROW>(zkv::cg::straightRow(image, firstRow + info.next_scanline, out.row.data()));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Strips of a picture encoded at once, joined by restart markers into one baseline file: the same
// coefficients as one pass with that restart interval, so the same decoded pixels. A strip is whole
// MCU rows (16 rows at 4:2:0) but the last, and one restart interval of MCUs.
constexpr std::size_t mcuSide = 16;
constexpr std::size_t fewestStripRows = 128;
constexpr std::size_t largestRestartInterval = 65535;

struct StripLayout {
    std::size_t count = 1;
    std::size_t rows = 0;
    unsigned restartInterval = 0;
};

StripLayout stripLayoutFor(std::size_t width, std::size_t height) {
    const std::size_t mcusPerRow = (width + mcuSide - 1) / mcuSide;
    const std::size_t wanted = partCountFor(height, fewestStripRows);
    if (wanted < 2) {
        return StripLayout{1, height, 0};
    }
    const std::size_t mcuRowsPerStrip =
        std::min((height + wanted * mcuSide - 1) / (wanted * mcuSide), largestRestartInterval / mcusPerRow);
    if (mcuRowsPerStrip == 0) {
        return StripLayout{1, height, 0};
    }
    const std::size_t rows = mcuRowsPerStrip * mcuSide;
    return StripLayout{(height + rows - 1) / rows, rows, static_cast<unsigned>(mcuRowsPerStrip * mcusPerRow)};
}

// Where a file's entropy-coded data starts (after its scan header) and, in sofHeight, where the frame
// header's height stands; false when the markers are not as libjpeg writes them.
bool findScan(const std::vector<std::uint8_t>& file, std::size_t& scanStart, std::size_t& sofHeight) {
    std::size_t at = 2;
    sofHeight = 0;
    while (at + 4 <= file.size() && file[at] == 0xFF) {
        const std::uint8_t marker = file[at + 1];
        const std::size_t length = std::size_t{file[at + 2]} << 8 | file[at + 3];
        if (marker == 0xC0) {
            sofHeight = at + 5;
        }
        if (marker == 0xDA) {
            scanStart = at + 2 + length;
            return sofHeight != 0 && scanStart + 2 <= file.size();
        }
        at += 2 + length;
    }
    return false;
}

// The first strip's headers with the whole height, every strip's data behind a restart marker of its
// own, and the end of the image.
std::optional<std::vector<std::uint8_t>> joinStrips(const std::vector<Encoding>& strips, std::size_t height) {
    std::vector<std::size_t> scanStarts(strips.size());
    std::size_t sofHeight = 0;
    std::size_t total = 0;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        std::size_t stripSof = 0;
        if (!findScan(strips[i].bytes, scanStarts[i], stripSof)) {
            return std::nullopt;
        }
        sofHeight = i == 0 ? stripSof : sofHeight;
        total += strips[i].bytes.size();
    }
    std::vector<std::uint8_t> file;
    file.reserve(total);
    const std::vector<std::uint8_t>& first = strips.front().bytes;
    file.insert(file.end(), first.begin(), first.end() - 2);
    file[sofHeight] = static_cast<std::uint8_t>(height >> 8);
    file[sofHeight + 1] = static_cast<std::uint8_t>(height);
    for (std::size_t i = 1; i < strips.size(); ++i) {
        file.push_back(0xFF);
        file.push_back(static_cast<std::uint8_t>(0xD0 + (i - 1) % 8));
        const std::vector<std::uint8_t>& strip = strips[i].bytes;
        file.insert(file.end(), strip.begin() + static_cast<std::ptrdiff_t>(scanStarts[i]), strip.end() - 2);
    }
    file.push_back(0xFF);
    file.push_back(0xD9);
    return file;
}

} // namespace

bool looksLikeJPEG(const std::uint8_t* bytes, std::size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

CGImageRef decodeJPEG(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || !looksLikeJPEG(bytes, size) || size > ULONG_MAX) {
        return nullptr;
    }
    Decoded decoded;
    if (!readJPEG(bytes, size, decoded)) {
        return nullptr;
    }
    return zkv::cg::createImage(std::move(decoded.pixels), decoded.width, decoded.height, kCGImageAlphaNone);
}

std::optional<std::vector<std::uint8_t>> encodeJPEG(CGImageRef image, int quality) {
    if (image == nullptr) {
        return std::nullopt;
    }
    const std::size_t width = CGImageGetWidth(image);
    const std::size_t height = CGImageGetHeight(image);
    // Strips would each fit where the whole picture does not.
    if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        return std::nullopt;
    }
    const StripLayout layout = stripLayoutFor(width, height);
    std::vector<Encoding> strips(layout.count);
    std::atomic<bool> failed = false;
    // On the pool's threads, the calling thread taking part; a small picture is one strip on the caller.
    dispatch_apply(layout.count, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&](std::size_t i) {
        strips[i].row.resize(width * 4);
        const std::size_t first = i * layout.rows;
        if (!writeJPEG(image, std::clamp(quality, 1, 100), first, std::min(layout.rows, height - first),
                       layout.restartInterval, strips[i])) {
            failed = true;
        }
    });
    if (failed) {
        return std::nullopt;
    }
    if (layout.count == 1) {
        return std::move(strips.front().bytes);
    }
    return joinStrips(strips, height);
}

} // namespace zkv::imageio
