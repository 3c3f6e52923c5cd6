// frame_bench: the cost of one animation frame of a cross-fade between two conversion-like
// screens (the demo scene: rasterised rings, a rotating loop, an arc, a shadowed bezel and texts),
// painted offscreen at device pixel ratio 2 by the frame painter, as a window repaints.
//
//     frame_bench [--frames N] [--runs N]
//
// Each run fades the first scene's artwork and title out while the second scene's fade in, over
// N frames of 1/60 s on the manual animation clock, and prints the milliseconds per frame: the
// best frame, the median and the mean, and the processor time per frame of all the process's
// threads (Qt's raster engine fills large areas on a pool), which a busy machine disturbs less.
// The cross-fade's line is the best run's median, the figure to keep under the frame budget (8 ms
// for 60 frames a second with room to spare). Then the same scene waits, only its loop turning, at
// pixel ratio 1 and 2: the processor time a frame costs the painting, and what that makes at 60
// frames a second (the window's own copy to the screen comes on top; bench/idle_cpu.sh measures
// the whole application).
#include "bench/CommandLine.h"
#include "examples/scene/DemoScene.h"
#include "platform/appkit/NSAnimationContext.h"
#include "platform/appkit/ViewAnimator.h"
#include "platform/appkit/qt/FramePainter.h"
#include "platform/appkit/qt/QtPlatformServices.h"
#include "platform/quartzcore/AnimationClock.h"
#include "platform/quartzcore/AnimationScheduler.h"
#include "platform/quartzcore/CABase.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <optional>
#include <vector>

namespace {

constexpr double kPixelRatio = 2;
constexpr double kFrameSeconds = 1.0 / 60;

struct Options {
    int frames;
    int runs;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    std::optional<zkv::bench::CommandLine> line =
        zkv::bench::readCommandLine(argc, argv, {"--frames", "--runs"});
    if (!line || !line->files.empty()) {
        return std::nullopt;
    }
    std::optional<long> frames = line->number("--frames", 120);
    std::optional<long> runs = line->number("--runs", 5);
    if (!frames || !runs || *frames < 1 || *runs < 1 || *frames > 100000 || *runs > 1000) {
        return std::nullopt;
    }
    return Options{static_cast<int>(*frames), static_cast<int>(*runs)};
}

// The second scene's screen, moved into the first one's window to come in over it.
std::vector<std::shared_ptr<NSView>> takeScreen(NSWindow& from, NSView& into) {
    std::vector<std::shared_ptr<NSView>> screen(from.contentView()->subviews().begin() + 2,
                                                from.contentView()->subviews().end());
    for (const std::shared_ptr<NSView>& view : screen) {
        view->removeFromSuperview();
        view->setAlphaValue(0);
        into.addSubview(view);
    }
    return screen;
}

struct Figures {
    double best;
    double median;
    double mean;
    double processor; // mean processor time of all threads
};

double processorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

Figures runFade(int frames) {
    zkv::demo::DemoScene outgoing = zkv::demo::DemoScene::make();
    zkv::demo::DemoScene incoming = zkv::demo::DemoScene::make();
    NSView& content = *outgoing.window->contentView();
    // Backdrop, tint, then the screen: the artwork and the title.
    std::vector<std::shared_ptr<NSView>> leaving(content.subviews().begin() + 2, content.subviews().end());
    std::vector<std::shared_ptr<NSView>> coming = takeScreen(*incoming.window, content);

    NSSize size = outgoing.window->frame().size;
    zkv::qt::FramePainter painter;
    auto render = [&] {
        painter.paint(outgoing.window.get(), QSizeF(size.width, size.height), kPixelRatio,
                      CACurrentMediaTime());
    };
    render(); // the first frame builds the caches a window has before a fade starts

    NSAnimationContext::runAnimationGroup([&](const std::shared_ptr<NSAnimationContext>& context) {
        context->setDuration(frames * kFrameSeconds);
        for (const std::shared_ptr<NSView>& view : leaving) {
            view->animator()->setAlphaValue(0);
        }
        for (const std::shared_ptr<NSView>& view : coming) {
            view->animator()->setAlphaValue(1);
        }
    });
    std::vector<double> milliseconds;
    double processorStart = processorMilliseconds();
    for (int frame = 0; frame < frames; ++frame) {
        zkv::AnimationClock::advance(kFrameSeconds);
        auto start = std::chrono::steady_clock::now();
        zkv::AnimationScheduler::shared().tick();
        render();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double processor = (processorMilliseconds() - processorStart) / frames;
    std::sort(milliseconds.begin(), milliseconds.end());
    double sum = std::accumulate(milliseconds.begin(), milliseconds.end(), 0.0);
    return Figures{milliseconds.front(), milliseconds[milliseconds.size() / 2], sum / milliseconds.size(),
                   processor};
}

// The processor milliseconds a frame of the waiting scene costs: only the loop turns.
double runWaiting(int frames, double pixelRatio) {
    zkv::demo::DemoScene scene = zkv::demo::DemoScene::make();
    scene.arc->setHidden(true);
    NSSize size = scene.window->frame().size;
    zkv::qt::FramePainter painter;
    auto nextFrame = [&] {
        zkv::AnimationClock::advance(kFrameSeconds);
        zkv::AnimationScheduler::shared().tick();
        painter.paint(scene.window.get(), QSizeF(size.width, size.height), pixelRatio, CACurrentMediaTime());
    };
    // The first frames build the caches and the picture below the loop.
    for (int frame = 0; frame < 3; ++frame) {
        nextFrame();
    }
    double start = processorMilliseconds();
    for (int frame = 0; frame < frames; ++frame) {
        nextFrame();
    }
    return (processorMilliseconds() - start) / frames;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: frame_bench [--frames N] [--runs N]\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    // Qt's fonts measure the texts, as in the application.
    zkv::PlatformServices::Scope services(zkv::qt::QtPlatformServices::make());
    zkv::AnimationClock::useManualTime();
    double bestMedian = 1e9;
    for (int run = 0; run < options->runs; ++run) {
        Figures figures = runFade(options->frames);
        std::printf("run %d: %d frames, best %.2f ms, median %.2f ms, mean %.2f ms per frame; processor "
                    "%.2f ms per frame\n",
                    run + 1, options->frames, figures.best, figures.median, figures.mean, figures.processor);
        bestMedian = std::min(bestMedian, figures.median);
    }
    std::printf("cross-fade at pixel ratio %.0f: %.2f ms per frame (best run's median)\n", kPixelRatio,
                bestMedian);
    for (double ratio : {1.0, 2.0}) {
        double best = 1e9;
        for (int run = 0; run < options->runs; ++run) {
            best = std::min(best, runWaiting(options->frames, ratio));
        }
        std::printf("waiting at pixel ratio %.0f: %.3f ms of processor per frame, %.1f %% of one core at 60 "
                    "frames a second (best run)\n",
                    ratio, best, best * 60 / 10);
    }
    return 0;
}
