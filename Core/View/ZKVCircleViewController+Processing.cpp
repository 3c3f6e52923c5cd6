/*
 * Runs the processing stage over a list of records on background threads and reports its end on
 * the main queue. startProcessing shows the processing labels, then startRun cuts the records into
 * chunks of chunkSize and submits one group task per chunk, each calling decodeChunk. Every
 * counted record posts a tick, which advanceProgress turns into a percentage. When the group
 * empties, processingFinished picks the ending state from the cancel flag and the broken count.
 * The cancel flag, tick count and percentage per record are fields shared by the tasks and the
 * main queue.
 */
#include "Core/Classes/ZKVRouter.h"
#include "Core/Conversion/RecordProcessing.h"
#include "Core/View/ZKVCircleViewController.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "platform/appkit/NSColor.h"

#include <algorithm>
#include <cstdio>

void ZKVCircleViewController::startProcessing(const ZKVDataList& records) {
    setLabels(ZKVCircleLabelSets::processing);
    // The list is copied into the task, so it stays valid for every chunk however long they run.
    startRun(records.size(), [records](ZKVCircleViewController& screen, std::size_t chunk) {
        screen.decodeChunk(records, chunk);
    });
    // Registered after startRun returns, and dispatch_apply returns only once each iteration has
    // entered the group. With zero records the group is empty, so the completion runs at once and
    // ends in the broken state.
    dispatch_group_notify(
        bgDecodeTask_, dispatch_get_main_queue(),
        [screen = sharedAs<ZKVCircleViewController>(), records] { screen->processingFinished(records); });
}

void ZKVCircleViewController::startRun(std::size_t count, const ChunkTask& task) {
    const std::shared_ptr<CAShapeLayer>& circle = animatedCircle_->CACircleLayer();
    circle->setStrokeColor(NSColor::blueColor()->CGColor());
    circle->setLineWidth(5);
    // The group is set before the empty check, so even a run of zero records counts as running
    // until its completion clears it.
    setRunGroup(dispatch_group_create());
    if (count == 0) {
        return;
    }
    // For example, 60 records give 100/60, about 1.67 per tick, so the 30th tick shows 50%.
    pcPerCommand_ = 100.0 / static_cast<CGFloat>(count);
    std::weak_ptr<ZKVCircleViewController> weakScreen = sharedAs<ZKVCircleViewController>();
    // A copy for the tasks, so they leave this group even after the member has been cleared.
    dispatch_group_t group = bgDecodeTask_;
    // The iterations only submit the tasks; each enters the group before its task does.
    dispatch_apply((count + chunkSize - 1) / chunkSize, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0),
                   [&](std::size_t chunk) {
                       dispatch_group_enter(group);
                       dispatch_group_async(group, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0),
                                            [weakScreen, task, group, chunk] {
                                                // When the screen is already gone the work is
                                                // skipped, but the group is still left below so the
                                                // completion can fire.
                                                if (std::shared_ptr<ZKVCircleViewController> screen =
                                                        weakScreen.lock()) {
                                                    task(*screen, chunk);
                                                }
                                                dispatch_group_leave(group);
                                            });
                   });
}

std::pair<std::size_t, std::size_t> ZKVCircleViewController::chunkBounds(std::size_t count,
                                                                         std::size_t chunkIndex) {
    // Clamped at count: with 60 records, chunk 2 spans 50 to 60, and a chunk past the end is
    // empty.
    const std::size_t first = std::min(count, chunkIndex * chunkSize);
    return {first, std::min(count, first + chunkSize)};
}

void ZKVCircleViewController::decodeChunk(const ZKVDataList& records, std::size_t chunkIndex) {
    const auto [first, last] = chunkBounds(records.size(), chunkIndex);
    for (std::size_t i = first; i < last; ++i) {
        // After a cancel the chunk's remaining records are skipped without ticks, so the loop ends
        // quickly and the progress stops where it was.
        if (isCancelled_) {
            continue;
        }
        bool counts = true;
        try {
            counts = zkv::processRecord(*records[i]);
        } catch (...) {
            // Out of memory, or any other failure of this photo's own: it fails alone, the others go on.
            zkv::markUnreadable(*records[i]);
        }
        // A record marked unreadable still ticks; only a false from processRecord leaves the tick
        // out.
        if (counts) {
            tickOnMainQueue();
        }
    }
}

void ZKVCircleViewController::tickOnMainQueue() {
    std::weak_ptr<ZKVCircleViewController> weakScreen = sharedAs<ZKVCircleViewController>();
    // progressHit_ is a plain integer, so it is changed only on the main queue, through this hop.
    dispatch_async(dispatch_get_main_queue(), [weakScreen] {
        if (std::shared_ptr<ZKVCircleViewController> screen = weakScreen.lock()) {
            screen->advanceProgress();
        }
    });
}

void ZKVCircleViewController::advanceProgress() {
    progressHit_ += 1;
    showProgress(pcPerCommand_ * static_cast<CGFloat>(progressHit_));
}

void ZKVCircleViewController::showProgress(CGFloat percent) {
    // The percentage is cut, not rounded: 99.9 shows as 99%.
    headerLabel()->setStringValue(std::to_string(static_cast<std::int64_t>(percent)) + "%");
    for (const std::shared_ptr<CAShapeLayer>& arc : animatedProgress_->CAProgressArcs()) {
        arc->setStrokeEnd(percent / 100);
    }
}

void ZKVCircleViewController::cancelTask() {
    std::puts("cancelTask");
    // Raised here, not from another queue: a flag raised after the run's completion had run would
    // stay up and skip every photo of the next run.
    if (isRunning()) {
        isCancelled_ = true;
    }
}

void ZKVCircleViewController::endRun(ZKVCircleLabelSets state) {
    // Cleared first, so removeThumbnailFiles below finds no run and neither sets the flag nor
    // waits.
    setRunGroup(nullptr);
    // Only a cancel ends a run in drop: its photos are let go.
    if (state == ZKVCircleLabelSets::drop) {
        removeThumbnailFiles();
    }
    setLabels(state);
    // Reset last, after the state's labels and operations have run.
    isCancelled_ = false;
    progressHit_ = 0;
}

void ZKVCircleViewController::processingFinished(const ZKVDataList& records) {
    const auto broken =
        std::count_if(records.begin(), records.end(),
                      [](const std::shared_ptr<ZKVData>& record) { return record->isBroken(); });
    // A cancel wins over any broken count.
    if (isCancelled_) {
        endRun(ZKVCircleLabelSets::drop);
    } else if (records.empty() || broken == static_cast<std::ptrdiff_t>(records.size())) {
        endRun(ZKVCircleLabelSets::broken);
    } else if (broken > 0) {
        endRun(ZKVCircleLabelSets::someBroken);
    } else {
        // On success the screen goes on to the thumbnails screen with the full list, the progress
        // showing 100%.
        setRunGroup(nullptr);
        showProgress(100);
        if (std::shared_ptr<ZKVRouter> router = ZKVRouter::shared()) {
            router->show(ZKVThumbsViewController::init("ZKVThumbsView", records));
        }
    }
}
