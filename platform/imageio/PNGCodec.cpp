#include "platform/imageio/PNGCodec.h"

#include "platform/cg/CGBitmapContext.h"
#include "platform/cg/ImagePixels.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/CodecMemory.h"
#include "platform/imageio/CodecParallelism.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace zkv::imageio {

namespace {

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng's default error handler prints and jumps; ours only jumps, and warnings stay silent. Only plain
// data lives between setjmp and longjmp, so nothing is skipped that needs a destructor.
[[noreturn]] void jumpOut(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {
}

struct Source {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position = 0;
};

void readFromSource(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->position) {
        png_error(png, "PNG: data past end of file");
    }
    std::memcpy(out, source->bytes + source->position, count);
    source->position += count;
}

struct Decoded {
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    std::size_t width = 0;
    std::size_t height = 0;
    bool hasAlpha = false;
};

// Everything to 8-bit RGB or RGBA.
void setUpTransforms(png_structp png, png_infop info) {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Memory grows with the rows actually read, so a truncated file that claims a huge size costs little.
void readRowByRow(png_structp png, std::size_t rowBytes, Decoded& out) {
    for (std::size_t y = 0; y < out.height; ++y) {
        if (!resizeWithoutThrowing(out.pixels, (y + 1) * rowBytes)) {
            png_error(png, "PNG: out of memory");
        }
        png_read_row(png, out.pixels.data() + y * rowBytes, nullptr);
    }
}

// Interlaced files fill every row once per pass: the whole picture is needed from the start.
void readAllPasses(png_structp png, std::size_t rowBytes, Decoded& out) {
    if (!resizeWithoutThrowing(out.pixels, rowBytes * out.height)) {
        png_error(png, "PNG: out of memory");
    }
    if (!resizeWithoutThrowing(out.rows, out.height)) {
        png_error(png, "PNG: out of memory");
    }
    for (std::size_t y = 0; y < out.height; ++y) {
        out.rows[y] = out.pixels.data() + y * rowBytes;
    }
    png_read_image(png, out.rows.data());
}

bool readPNG(Source& source, Decoded& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOut, ignoreWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, zkv::cg::maximumSide, zkv::cg::maximumSide);
    png_set_read_fn(png, &source, readFromSource);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    if (!zkv::cg::withinBounds(out.width, out.height)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    setUpTransforms(png, info);
    const std::size_t channels = png_get_channels(png, info);
    out.hasAlpha = channels == 4;
    const std::size_t rowBytes = out.width * channels;
    if (png_get_rowbytes(png, info) != rowBytes || (channels != 3 && channels != 4)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
        readRowByRow(png, rowBytes, out);
    } else {
        readAllPasses(png, rowBytes, out);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Where a file's picture lies, in the file's layout: 3 bytes a pixel, 4 with alpha.
struct Layout {
    std::size_t width = 0;
    std::size_t height = 0;
    bool withAlpha = false;

    std::size_t rowBytes() const { return width * (withAlpha ? 4 : 3); }
    // A row in the compressed stream: its filter byte, then the filtered row.
    std::size_t scanlineBytes() const { return 1 + rowBytes(); }
};

// The picture's rows in the file's layout, top first; the row before the last one read stays valid too,
// for the "up" filter. Most rows are read where they lie, without a copy.
class RowReader {
public:
    RowReader(CGImageRef image, const Layout& layout)
        : image_(image), layout_(layout),
          dropsFourthByte_(!layout.withAlpha &&
                           zkv::cg::imagePixels(image).format != zkv::cg::PixelFormat::RGB) {}

    bool allocate() {
        for (int i = 0; i < 2; ++i) {
            if (!resizeWithoutThrowing(straight_[i], layout_.width * 4) ||
                !resizeWithoutThrowing(packed_[i], dropsFourthByte_ ? layout_.rowBytes() : 0)) {
                return false;
            }
        }
        return true;
    }

    const std::uint8_t* row(std::size_t y) {
        const std::uint8_t* row = zkv::cg::straightRow(image_, y, straight_[y % 2].data());
        if (!dropsFourthByte_) {
            return row;
        }
        std::uint8_t* packed = packed_[y % 2].data();
        for (std::size_t x = 0; x < layout_.width; ++x) {
            packed[x * 3] = row[x * 4];
            packed[x * 3 + 1] = row[x * 4 + 1];
            packed[x * 3 + 2] = row[x * 4 + 2];
        }
        return packed;
    }

private:
    CGImageRef image_;
    Layout layout_;
    bool dropsFourthByte_;
    std::vector<std::uint8_t> straight_[2]; // translucent premultiplied rows made straight
    std::vector<std::uint8_t> packed_[2];   // rows of four bytes a pixel as three
};

// The "up" filter: each byte less the one above it; the row above the first is zeros.
void filterUp(const std::uint8_t* row, const std::uint8_t* above, std::size_t rowBytes,
              std::uint8_t* scanline) {
    scanline[0] = 2;
    std::uint8_t* out = scanline + 1;
    if (above == nullptr) {
        std::memcpy(out, row, rowBytes);
        return;
    }
    for (std::size_t i = 0; i < rowBytes; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
    }
}

void putU32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// Appends a chunk: length, type, data, CRC-32 of type and data.
bool appendChunk(std::vector<std::uint8_t>& file, const char* type, const std::uint8_t* data,
                 std::size_t size) {
    const std::size_t at = file.size();
    if (!resizeWithoutThrowing(file, at + 12 + size)) {
        return false;
    }
    std::uint8_t* chunk = file.data() + at;
    putU32(chunk, static_cast<std::uint32_t>(size));
    std::memcpy(chunk + 4, type, 4);
    if (size > 0) {
        std::memcpy(chunk + 8, data, size);
    }
    putU32(chunk + 8 + size, static_cast<std::uint32_t>(crc32(0, chunk + 4, static_cast<uInt>(size + 4))));
    return true;
}

// The zlib stream header for a 32 KiB window at level 3 ("fast" in its level field).
constexpr std::uint8_t zlibHeader[2] = {0x78, 0x5E};
constexpr std::size_t windowSize = 32768;
// The compressed data goes out in IDAT chunks of this size (the last of a band shorter).
constexpr std::size_t idatLength = 65536;

// One horizontal band of rows, deflated on its own as a raw deflate stream primed with the 32 KiB of
// scanlines before it: its IDAT chunks, and the Adler-32 and length of the scanlines it took, which make
// the checksum of the whole stream. The first band starts with the zlib header; every band but the last
// ends with a sync flush (byte-aligned, no final block), so the bands joined are one stream.
struct Band {
    std::vector<std::uint8_t> chunks;
    uLong adler = adler32(0, nullptr, 0);
    std::size_t scanlineBytes = 0;
};

class BandDeflater {
public:
    explicit BandDeflater(Band& band) : band_(band) {}
    BandDeflater(const BandDeflater&) = delete;
    BandDeflater& operator=(const BandDeflater&) = delete;
    ~BandDeflater() {
        if (started_) {
            deflateEnd(&stream_);
        }
    }

    bool start(bool first) {
        // As libpng set it up before: level 3, the filtered-data strategy, the default memory level.
        started_ = resizeWithoutThrowing(buffer_, idatLength) &&
                   deflateInit2(&stream_, 3, Z_DEFLATED, -15, 8, Z_FILTERED) == Z_OK;
        if (!started_) {
            return false;
        }
        const std::size_t header = first ? sizeof zlibHeader : 0;
        std::memcpy(buffer_.data(), zlibHeader, header);
        stream_.next_out = buffer_.data() + header;
        stream_.avail_out = static_cast<uInt>(idatLength - header);
        return true;
    }

    bool prime(const std::vector<std::uint8_t>& dictionary) {
        return dictionary.empty() || deflateSetDictionary(&stream_, dictionary.data(),
                                                          static_cast<uInt>(dictionary.size())) == Z_OK;
    }

    // flush: Z_NO_FLUSH, then Z_SYNC_FLUSH or Z_FINISH with the band's last scanline.
    bool write(const std::uint8_t* bytes, std::size_t size, int flush) {
        band_.adler = adler32(band_.adler, bytes, static_cast<uInt>(size));
        band_.scanlineBytes += size;
        stream_.next_in = const_cast<Bytef*>(bytes);
        stream_.avail_in = static_cast<uInt>(size);
        do {
            if (stream_.avail_out == 0 && !emitChunk()) {
                return false;
            }
            if (deflate(&stream_, flush) == Z_STREAM_ERROR) {
                return false;
            }
        } while (stream_.avail_out == 0);
        return flush == Z_NO_FLUSH || emitChunk();
    }

private:
    bool emitChunk() {
        const std::size_t used = idatLength - stream_.avail_out;
        if (used > 0 && !appendChunk(band_.chunks, "IDAT", buffer_.data(), used)) {
            return false;
        }
        stream_.next_out = buffer_.data();
        stream_.avail_out = static_cast<uInt>(idatLength);
        return true;
    }

    Band& band_;
    z_stream stream_{};
    bool started_ = false;
    std::vector<std::uint8_t> buffer_;
};

// Rows first to first + count - 1 into band; last: the band that ends the stream.
bool deflateBand(CGImageRef image, const Layout& layout, std::size_t first, std::size_t count, bool last,
                 Band& band) {
    RowReader rows(image, layout);
    std::vector<std::uint8_t> scanline;
    BandDeflater deflater(band);
    if (!rows.allocate() || !resizeWithoutThrowing(scanline, layout.scanlineBytes()) ||
        !deflater.start(first == 0)) {
        return false;
    }
    const std::size_t scanlineBytes = layout.scanlineBytes();
    // The dictionary: the window's worth of scanlines just before the band, exactly as the decoder will
    // have them, so each filtered against its true row above (zeros above the first).
    const std::size_t primingRows = std::min(first, (windowSize + scanlineBytes - 1) / scanlineBytes);
    std::vector<std::uint8_t> dictionary;
    const std::uint8_t* above = first > primingRows ? rows.row(first - primingRows - 1) : nullptr;
    for (std::size_t y = first - primingRows; y < first; ++y) {
        const std::uint8_t* row = rows.row(y);
        filterUp(row, above, layout.rowBytes(), scanline.data());
        above = row;
        if (!resizeWithoutThrowing(dictionary, dictionary.size() + scanlineBytes)) {
            return false;
        }
        std::memcpy(dictionary.data() + dictionary.size() - scanlineBytes, scanline.data(), scanlineBytes);
    }
    if (!deflater.prime(dictionary)) {
        return false;
    }
    for (std::size_t y = first; y < first + count; ++y) {
        const std::uint8_t* row = rows.row(y);
        filterUp(row, above, layout.rowBytes(), scanline.data());
        above = row;
        const int flush = y + 1 < first + count ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        if (!deflater.write(scanline.data(), scanlineBytes, flush)) {
            return false;
        }
    }
    return true;
}

// Signature, header, every band's IDAT chunks in order, the stream's Adler-32 in an IDAT chunk of its
// own, the end.
std::optional<std::vector<std::uint8_t>> joinBands(const Layout& layout, const std::vector<Band>& bands) {
    // IHDR is 12 + 13 bytes, the checksum's IDAT 12 + 4, IEND 12.
    std::size_t total = sizeof signature + 25 + 16 + 12;
    uLong adler = bands.front().adler;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        total += bands[i].chunks.size();
        if (i > 0) {
            adler = adler32_combine(adler, bands[i].adler, static_cast<z_off_t>(bands[i].scanlineBytes));
        }
    }
    std::vector<std::uint8_t> file;
    if (!reserveWithoutThrowing(file, total)) {
        return std::nullopt;
    }
    file.assign(signature, signature + sizeof signature);
    std::uint8_t header[13] = {};
    putU32(header, static_cast<std::uint32_t>(layout.width));
    putU32(header + 4, static_cast<std::uint32_t>(layout.height));
    header[8] = 8;                        // bits a sample
    header[9] = layout.withAlpha ? 6 : 2; // RGBA or RGB; then compression, filter method, no interlace: 0
    std::uint8_t checksum[4];
    putU32(checksum, static_cast<std::uint32_t>(adler));
    // Within the room reserved, so nothing below allocates.
    appendChunk(file, "IHDR", header, sizeof header);
    for (const Band& band : bands) {
        file.insert(file.end(), band.chunks.begin(), band.chunks.end());
    }
    appendChunk(file, "IDAT", checksum, sizeof checksum);
    appendChunk(file, "IEND", nullptr, 0);
    return file;
}

// Bands of fewer rows are not worth a thread; a picture of fewer than twice as many is one band.
constexpr std::size_t fewestBandRows = 128;

} // namespace

bool looksLikePNG(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

CGImageRef decodePNG(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || !looksLikePNG(bytes, size)) {
        return nullptr;
    }
    Source source{bytes, size};
    Decoded decoded;
    if (!readPNG(source, decoded)) {
        return nullptr;
    }
    return zkv::cg::createImage(std::move(decoded.pixels), decoded.width, decoded.height,
                                decoded.hasAlpha ? kCGImageAlphaLast : kCGImageAlphaNone);
}

std::optional<std::vector<std::uint8_t>> encodePNGInBands(CGImageRef image, std::size_t bands) {
    if (image == nullptr || CGImageGetWidth(image) == 0 || CGImageGetHeight(image) == 0) {
        return std::nullopt;
    }
    const Layout layout{CGImageGetWidth(image), CGImageGetHeight(image), !zkv::cg::isOpaque(image)};
    const std::size_t bandCount = std::clamp<std::size_t>(bands, 1, layout.height);
    const std::size_t rowsPerBand = (layout.height + bandCount - 1) / bandCount;
    std::vector<Band> encoded((layout.height + rowsPerBand - 1) / rowsPerBand);
    std::atomic<bool> failed = false;
    // On the pool's threads, the calling thread taking part; one band runs on the caller.
    dispatch_apply(encoded.size(), dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&](std::size_t i) {
        const std::size_t first = i * rowsPerBand;
        if (!deflateBand(image, layout, first, std::min(rowsPerBand, layout.height - first),
                         i + 1 == encoded.size(), encoded[i])) {
            failed = true;
        }
    });
    if (failed) {
        return std::nullopt;
    }
    return joinBands(layout, encoded);
}

std::optional<std::vector<std::uint8_t>> encodePNG(CGImageRef image) {
    return encodePNGInBands(image,
                            image == nullptr ? 1 : partCountFor(CGImageGetHeight(image), fewestBandRows));
}

} // namespace zkv::imageio
