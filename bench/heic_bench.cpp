// heic_bench: converts HEIC photos the way the conversion pipeline does and times every step.
//
//     heic_bench [--format jpeg|png] [--out DIR] [--repeat N] FILE...
//
// Each file, one after another: open (initWithPath), fromHEVCDecodedData (decode, compose and turn
// upright), the half-size redraw, encode and atomic write into DIR under the file's name, "." and the
// format. fromHEVCDecodedData decodes and composes in one call, so the tile decode alone is timed on a
// second decoder object of the same file just before, and compose+orient is the call's time less that
// decode. Total wall time and MP/s cover the pipeline's own steps only, not that extra decode.
// Without --out the files go into a temporary folder that is removed at the end.
#include "Core/View/HalfSizeRedraw.h"
#include "Core/View/ImageWriter.h"
#include "decoding/HEVCDecodedData.h"
#include "decoding/convertToNSImage.h"
#include "platform/foundation/NSTemporaryDirectory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

struct Options {
    std::string format = "jpeg";
    std::string outDir; // empty: a temporary folder
    int repeat = 1;
    std::vector<std::string> files;
};

void printUsage() {
    std::fprintf(stderr, "usage: heic_bench [--format jpeg|png] [--out DIR] [--repeat N] FILE...\n");
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--format" && hasValue) {
            options.format = argv[++i];
        } else if (argument == "--out" && hasValue) {
            options.outDir = argv[++i];
        } else if (argument == "--repeat" && hasValue) {
            options.repeat = std::atoi(argv[++i]);
        } else if (argument.starts_with("--")) {
            return std::nullopt;
        } else {
            options.files.push_back(argument);
        }
    }
    if ((options.format != "jpeg" && options.format != "png") || options.repeat < 1 ||
        options.files.empty()) {
        return std::nullopt;
    }
    return options;
}

// Seconds of each step.
struct StepTimes {
    double open = 0;
    double decode = 0;
    double composeOrient = 0;
    double redraw = 0;
    double encode = 0;
    double write = 0;

    double pipeline() const { return open + decode + composeOrient + redraw + encode + write; }
    StepTimes& operator+=(const StepTimes& other) {
        open += other.open;
        decode += other.decode;
        composeOrient += other.composeOrient;
        redraw += other.redraw;
        encode += other.encode;
        write += other.write;
        return *this;
    }
};

struct Conversion {
    double megapixels = 0;
    StepTimes times;
    const char* failure = nullptr; // why the file was not written
};

class Stopwatch {
public:
    // Seconds since the last lap (or the start).
    double lap() {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return seconds;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The tiles' decode on its own, on an object of its own; nothing when the file gives no object.
std::optional<double> timeDecode(const std::string& path) {
    const auto probe = HEVCDecodedData::initWithPath(path);
    if (probe == nullptr) {
        return std::nullopt;
    }
    Stopwatch clock;
    probe->decodeImage();
    const double seconds = clock.lap();
    probe->freeMem();
    return seconds;
}

Conversion convertFile(const std::string& path, const std::filesystem::path& outDir,
                       const std::string& format) {
    Conversion result;
    const std::optional<double> decode = timeDecode(path);
    if (!decode) {
        result.failure = "no picture";
        return result;
    }
    Stopwatch clock;
    const auto data = HEVCDecodedData::initWithPath(path);
    result.times.open = clock.lap();
    const auto picture = convertToNSImage::fromHEVCDecodedData(data);
    const double decodeAndCompose = clock.lap();
    if (picture == nullptr) {
        result.failure = "no picture";
        return result;
    }
    result.times.decode = *decode;
    result.times.composeOrient = std::max(0.0, decodeAndCompose - *decode);
    result.megapixels = picture->size().width * picture->size().height / 1e6;

    const auto output = zkv::redrawnAtHalfSize(*picture);
    result.times.redraw = clock.lap();
    // saveImage's two steps, timed apart.
    const NSBitmapImageFileType type = format == "png" ? NSBitmapImageFileTypePNG : NSBitmapImageFileTypeJPEG;
    const auto bytes = zkv::encodedImage(*output, type);
    result.times.encode = clock.lap();
    const std::string name = std::filesystem::path(path).filename().string() + "." + format;
    const auto url = NSURL::fileURLWithPath((outDir / name).string());
    if (bytes == nullptr) {
        result.failure = "not encoded";
        return result;
    }
    if (!bytes->writeToURLOptionsError(*url, NSDataWritingAtomic)) {
        result.failure = "not written";
        return result;
    }
    result.times.write = clock.lap();
    return result;
}

void printHeader() {
    std::printf("%-28s %5s %8s %8s %8s %8s %8s %8s %8s %9s %7s\n", "file", "runs", "MP", "open", "decode",
                "comp+ori", "redraw", "encode", "write", "wall", "MP/s");
    std::printf("%-28s %5s %8s %8s %8s %8s %8s %8s %8s %9s %7s\n", "", "", "", "ms", "ms", "ms", "ms", "ms",
                "ms", "ms", "");
}

// One line: times are per run in milliseconds, MP/s over the pipeline's own wall time.
void printRow(const std::string& name, int runs, double megapixels, const StepTimes& total) {
    const double perRun = 1000.0 / runs;
    std::printf("%-28s %5d %8.2f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %9.1f %7.1f\n", name.c_str(), runs,
                megapixels / runs, total.open * perRun, total.decode * perRun, total.composeOrient * perRun,
                total.redraw * perRun, total.encode * perRun, total.write * perRun, total.pipeline() * perRun,
                total.pipeline() > 0 ? megapixels / total.pipeline() : 0.0);
}

std::filesystem::path makeTemporaryFolder() {
    std::string pattern = NSTemporaryDirectory() + "heic_bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        printUsage();
        return 2;
    }
    const bool temporary = options->outDir.empty();
    const std::filesystem::path outDir =
        temporary ? makeTemporaryFolder() : std::filesystem::path(options->outDir);
    if (outDir.empty()) {
        std::fprintf(stderr, "heic_bench: cannot make a temporary folder\n");
        return 2;
    }

    printHeader();
    StepTimes allTimes;
    double allMegapixels = 0;
    int allRuns = 0;
    bool everyFileConverted = true;
    for (const std::string& file : options->files) {
        StepTimes fileTimes;
        double fileMegapixels = 0;
        int runs = 0;
        const char* failure = nullptr;
        for (; runs < options->repeat && failure == nullptr; ++runs) {
            const Conversion conversion = convertFile(file, outDir, options->format);
            failure = conversion.failure;
            fileTimes += conversion.times;
            fileMegapixels += conversion.megapixels;
        }
        if (failure != nullptr) {
            std::printf("%s: %s, skipped\n", file.c_str(), failure);
            everyFileConverted = false;
            continue;
        }
        printRow(std::filesystem::path(file).filename().string(), runs, fileMegapixels, fileTimes);
        allTimes += fileTimes;
        allMegapixels += fileMegapixels;
        allRuns += runs;
    }
    if (allRuns > 0) {
        printRow("total", allRuns, allMegapixels, allTimes);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);

    if (temporary) {
        std::error_code ignored;
        std::filesystem::remove_all(outDir, ignored);
    }
    return everyFileConverted ? 0 : 1;
}
