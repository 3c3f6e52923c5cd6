// batch_bench: drives the real conversion screen headless over a batch of photos, processing first and
// then conversion, and times each phase.
//
//     batch_bench [--format jpeg|png] [--photos N] [--out DIR] FILE...
//
// The batch is N copies of the given files (cycled, default one copy each) under distinct names in a
// temporary folder. Processing is a drop of the whole batch on the first screen of the main interface,
// up to the thumbnails screen; conversion is the run that a chosen output folder starts on a new
// conversion screen, with every record in the given format. With --out the converted files stay in DIR
// (made when missing), otherwise they go into the temporary folder, which is removed at the end with the
// thumbnails that processing leaves there.
// Per phase: wall time, photos/s, MP/s (the photos' full size in megapixels over the wall time) and
// the peak resident memory reached in that phase.
#include "Core/Classes/ZKVRouter.h"
#include "Core/Conversion/OutputFormat.h"
#include "Core/Shell/ApplicationClasses.h"
#include "Core/View/ZKVCircleViewController.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "bench/CommandLine.h"
#include "decoding/HEVCDecodedData.h"
#include "decoding/convertToNSImage.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/qt/QtPlatformServices.h"
#include "platform/dispatch/dispatch.h"
#include "platform/foundation/NSTemporaryDirectory.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string format;
    std::string outDir; // empty: the temporary folder
    std::size_t photos; // 0: one copy of each file
    std::vector<std::string> files;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    std::optional<zkv::bench::CommandLine> line =
        zkv::bench::readCommandLine(argc, argv, {"--format", "--out", "--photos"});
    std::optional<long> photos = line ? line->number("--photos", 0) : std::nullopt;
    if (!photos || *photos < 0) {
        return std::nullopt;
    }
    Options options{line->text("--format", zkv::defaultOutputFormat), line->text("--out", ""),
                    static_cast<std::size_t>(*photos), line->files};
    if (!zkv::isKnownOutputFormat(options.format) || options.files.empty()) {
        return std::nullopt;
    }
    if (options.photos == 0) {
        options.photos = options.files.size();
    }
    return options;
}

// The picture's full size in megapixels, or none when the file gives no picture.
std::optional<double> megapixelsOf(const std::string& path) {
    std::shared_ptr<NSImage> picture =
        convertToNSImage::fromHEVCDecodedData(HEVCDecodedData::initWithPath(path));
    if (picture == nullptr) {
        picture = NSImage::initWithContentsOfFile(path);
    }
    if (picture == nullptr) {
        return std::nullopt;
    }
    return picture->size().width * picture->size().height / 1e6;
}

// The peak resident memory of the process (VmHWM), and its reset to the memory in use now.
double peakMebibytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::atof(line.c_str() + 6) / 1024.0;
        }
    }
    return 0;
}
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs Qt's events and the main queue until the screen's run has ended.
void pumpUntilEnded(const ZKVCircleViewController& screen) {
    while (screen.isRunning()) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        zkv::dispatch::runMainQueueUntil([&] { return !screen.isRunning(); }, std::chrono::milliseconds(5));
    }
}

void printPhase(const char* name, double seconds, std::size_t photos, double megapixels, double peak) {
    std::printf("%-10s %8zu %9.3f %9.1f %8.1f %10.1f\n", name, photos, seconds,
                static_cast<double>(photos) / seconds, megapixels / seconds, peak);
    std::fflush(stdout);
}

class Stopwatch {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The batch: the files copied under distinct names, and their megapixels together.
struct Batch {
    std::vector<std::shared_ptr<NSURL>> urls;
    double megapixels = 0;
};

std::optional<Batch> makeBatch(const Options& options, const fs::path& folder) {
    std::vector<double> sizes;
    for (const std::string& file : options.files) {
        const std::optional<double> megapixels = megapixelsOf(file);
        if (!megapixels) {
            std::fprintf(stderr, "batch_bench: %s gives no picture\n", file.c_str());
            return std::nullopt;
        }
        sizes.push_back(*megapixels);
    }
    Batch batch;
    for (std::size_t i = 0; i < options.photos; ++i) {
        const fs::path source = options.files[i % options.files.size()];
        const fs::path copy =
            folder / (source.stem().string() + "-" + std::to_string(i) + source.extension().string());
        std::error_code error;
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "batch_bench: cannot copy %s: %s\n", source.c_str(),
                         error.message().c_str());
            return std::nullopt;
        }
        batch.urls.push_back(NSURL::fileURLWithPath(copy.string()));
        batch.megapixels += sizes[i % sizes.size()];
    }
    return batch;
}

int runPhases(const Options& options, const Batch& batch, const fs::path& outDir) {
    const std::shared_ptr<NSApplication>& app = NSApplication::sharedApplication();
    if (!app->loadMainInterface()) {
        std::fprintf(stderr, "batch_bench: the main interface does not load\n");
        return 2;
    }
    std::shared_ptr<ZKVRouter> router = ZKVRouter::shared();
    auto first = std::dynamic_pointer_cast<ZKVCircleViewController>(router->currentViewController());
    std::printf("%-10s %8s %9s %9s %8s %10s\n", "phase", "photos", "wall s", "photos/s", "MP/s", "peak MiB");

    resetPeak();
    Stopwatch processing;
    first->filesDropped(batch.urls);
    pumpUntilEnded(*first);
    printPhase("processing", processing.seconds(), batch.urls.size(), batch.megapixels, peakMebibytes());
    auto thumbs = std::dynamic_pointer_cast<ZKVThumbsViewController>(router->currentViewController());
    if (thumbs == nullptr || !thumbs->imagesData()) {
        std::fprintf(stderr, "batch_bench: processing did not end on the thumbnails screen\n");
        ZKVRouter::setShared(nullptr);
        app->releaseMainInterface();
        return 1;
    }

    // As the thumbnails screen's convert action and the folder dialog hand over.
    ZKVDataList records = *thumbs->imagesData();
    for (const std::shared_ptr<ZKVData>& record : records) {
        record->setFormat(options.format);
    }
    auto converting = ZKVCircleViewController::init("ZKVCircleView", records, zkv::OptionalCircleLabelSet{});
    router->show(converting);
    resetPeak();
    Stopwatch conversion;
    converting->startConverting(NSURL::fileURLWithPathIsDirectory(outDir.string(), true));
    pumpUntilEnded(*converting);
    printPhase("conversion", conversion.seconds(), records.size(), batch.megapixels, peakMebibytes());
    const std::string outcome = converting->descriptionLabel()->stringValue();
    // The window and screens go while the QApplication is still there.
    app->releaseMainInterface();
    app->setDelegate(nullptr);
    ZKVRouter::setShared(nullptr);
    if (outcome != "Successfully converted.") {
        std::fprintf(stderr, "batch_bench: %s\n", outcome.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: batch_bench [--format jpeg|png] [--photos N] [--out DIR] FILE...\n");
        return 2;
    }
    std::string pattern = NSTemporaryDirectory() + "batch_bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "batch_bench: cannot make a temporary folder\n");
        return 2;
    }
    const fs::path temporary = pattern;
    // The thumbnails that processing leaves in the temporary folder go with the batch.
    setenv("TMPDIR", temporary.c_str(), 1);
    const fs::path outDir = options->outDir.empty() ? temporary : fs::path(options->outDir);
    std::error_code error;
    fs::create_directories(outDir, error);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZKV_RESOURCES_DIR", ZKV_SOURCE_DIR "/resources", 0);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    zkv::PlatformServices::Scope services(zkv::qt::QtPlatformServices::make());
    zkv::registerApplicationClasses();

    int status = 2;
    if (const std::optional<Batch> batch = makeBatch(*options, temporary)) {
        status = runPhases(*options, *batch, outDir);
    }
    fs::remove_all(temporary, error);
    return status;
}
