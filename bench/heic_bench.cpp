// heic_bench: converts HEIC photos with the conversion pipeline's own steps and times every step.
//
//     heic_bench [--format jpeg|png] [--out DIR] [--repeat N] FILE...
//
// Each file, one after another: open (openPhoto, then its share of the memory budget), the composer's
// steps of wholePicture one by one (decode the tiles, compose, turn upright), the half-size redraw,
// encode and atomic write (the image writer's two steps) into DIR under the name outputURLs gives it
// (the file's name, "." and the format); each step timed inside the one pass, so the process does
// the work of one conversion a run. A file that gives nothing is skipped with the step that gave
// nothing. DIR is made when missing; without --out the files go into a temporary folder that is
// removed at the end. Beside the encode step's time stands the processor time the process spent in it
// (all its threads), which shows how many cores the encoder kept busy.
#include "Core/Conversion/HalfSizeRedraw.h"
#include "Core/Conversion/ImageWriter.h"
#include "Core/Conversion/OutputFiles.h"
#include "Core/Conversion/OutputFormat.h"
#include "Core/Conversion/OutputPicture.h"
#include "bench/CommandLine.h"
#include "decoding/HEVCDecodedData.h"
#include "decoding/convertToNSImage.h"
#include "platform/foundation/NSTemporaryDirectory.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace {

struct Options {
    std::string format;
    std::string outDir; // empty: a temporary folder
    int repeat;
    std::vector<std::string> files;
};

void printUsage() {
    std::fprintf(stderr, "usage: heic_bench [--format jpeg|png] [--out DIR] [--repeat N] FILE...\n");
}

std::optional<Options> parseOptions(int argc, char** argv) {
    std::optional<zkv::bench::CommandLine> line =
        zkv::bench::readCommandLine(argc, argv, {"--format", "--out", "--repeat"});
    std::optional<long> repeat = line ? line->number("--repeat", 1) : std::nullopt;
    if (!repeat || *repeat < 1 || *repeat > 1000) {
        return std::nullopt;
    }
    Options options{line->text("--format", zkv::defaultOutputFormat), line->text("--out", ""),
                    static_cast<int>(*repeat), line->files};
    if (!zkv::isKnownOutputFormat(options.format) || options.files.empty()) {
        return std::nullopt;
    }
    return options;
}

// Seconds of each step.
struct StepTimes {
    double open = 0;
    double decode = 0;
    double compose = 0;
    double orient = 0;
    double redraw = 0;
    double encode = 0;
    double encodeProcessor = 0; // processor seconds of all threads during the encode step
    double write = 0;

    double pipeline() const { return open + decode + compose + orient + redraw + encode + write; }
    StepTimes& operator+=(const StepTimes& other) {
        open += other.open;
        decode += other.decode;
        compose += other.compose;
        orient += other.orient;
        redraw += other.redraw;
        encode += other.encode;
        encodeProcessor += other.encodeProcessor;
        write += other.write;
        return *this;
    }
};

struct Conversion {
    double megapixels = 0;
    StepTimes times;
    const char* failure = nullptr; // why the file was not written: the step that gave nothing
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

// Processor seconds the whole process has used so far.
double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The file's output in the folder, named as a conversion run of this one photo names it.
std::shared_ptr<NSURL> outputURL(const std::string& path, const std::filesystem::path& outDir,
                                 const std::string& format) {
    auto record = std::make_shared<ZKVData>();
    record->setFileName(std::filesystem::path(path).filename().string());
    record->setFormat(format);
    return zkv::outputURLs(*NSURL::fileURLWithPath(outDir.string()), {record}).front();
}

// The conversion's steps one by one: open and hold, wholePicture's steps, the redraw, then saveImage's
// two steps.
Conversion convertFile(const std::string& path, const NSURL& output, const std::string& format) {
    Conversion result;
    Stopwatch clock;
    std::string openFailure;
    const auto data = zkv::openPhoto(path, openFailure);
    if (data == nullptr) {
        result.failure = "not a HEIC grid photo (open gave no decoder object)";
        return result;
    }
    const std::atomic<bool> neverCancelled{false};
    // Held until the file is written, as a conversion holds it.
    const auto memory = zkv::holdWorkingMemory(*data, neverCancelled);
    result.times.open = clock.lap();
    data->decodeImage();
    result.times.decode = clock.lap();
    if (data->count() == 0) {
        result.failure = "no tiles decoded";
        return result;
    }
    CGImageRef composed = convertToNSImage::composedImage(*data);
    result.times.compose = clock.lap();
    if (composed == nullptr) {
        result.failure = "no picture composed";
        return result;
    }
    const auto picture =
        convertToNSImage::imageOfPixelSize(convertToNSImage::uprightImage(composed, data->orientation()));
    result.times.orient = clock.lap();
    result.megapixels = picture->size().width * picture->size().height / 1e6;

    const auto redrawn = zkv::redrawnAtHalfSize(*picture);
    result.times.redraw = clock.lap();
    const double processorBefore = processorSeconds();
    const auto bytes = zkv::encodedImage(*redrawn, zkv::fileTypeForFormat(format));
    result.times.encode = clock.lap();
    result.times.encodeProcessor = processorSeconds() - processorBefore;
    if (bytes == nullptr) {
        result.failure = "not encoded";
        return result;
    }
    if (!zkv::writeEncodedImage(bytes, output, NSDataWritingAtomic)) {
        result.failure = "not written";
        return result;
    }
    result.times.write = clock.lap();
    return result;
}

void printHeader() {
    std::printf("%-28s %5s %8s %8s %8s %8s %8s %8s %8s %8s %8s %9s %7s\n", "file", "runs", "MP", "open",
                "decode", "compose", "orient", "redraw", "encode", "enc cpu", "write", "wall", "MP/s");
    std::printf("%-28s %5s %8s %8s %8s %8s %8s %8s %8s %8s %8s %9s %7s\n", "", "", "", "ms", "ms", "ms", "ms",
                "ms", "ms", "ms", "ms", "ms", "");
}

// One line: times are per run in milliseconds, MP/s over the pipeline's own wall time.
void printRow(const std::string& name, int runs, double megapixels, const StepTimes& total) {
    const double perRun = 1000.0 / runs;
    std::printf("%-28s %5d %8.2f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %9.1f %7.1f\n", name.c_str(),
                runs, megapixels / runs, total.open * perRun, total.decode * perRun, total.compose * perRun,
                total.orient * perRun, total.redraw * perRun, total.encode * perRun,
                total.encodeProcessor * perRun, total.write * perRun, total.pipeline() * perRun,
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
    std::error_code madeError;
    if (!temporary && !std::filesystem::is_directory(outDir) &&
        !std::filesystem::create_directories(outDir, madeError)) {
        std::fprintf(stderr, "heic_bench: cannot make %s\n", outDir.c_str());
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
        const std::shared_ptr<NSURL> output = outputURL(file, outDir, options->format);
        for (; runs < options->repeat && failure == nullptr; ++runs) {
            const Conversion conversion = convertFile(file, *output, options->format);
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
