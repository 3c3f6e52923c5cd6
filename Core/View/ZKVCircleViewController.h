// The conversion screen: takes photos in (dialog or drop), shows the processing and conversion
// progress around the animated circle, and reports the result. One class over several files:
//   ZKVCircleViewController.cpp              set-up, intake, dialogs, companion page
//   ZKVCircleViewController+States.cpp       the six states and the state button's actions
//   ZKVCircleViewController+Processing.cpp   the processing run
//   ZKVCircleViewController+Conversion.cpp   the conversion run
//   ZKVCircleViewController+Hover.cpp        the drag-hover animation
#pragma once

#include "Core/Classes/ZKVAnimatedArrowNSView.h"
#include "Core/Classes/ZKVAnimatedCircleNSView.h"
#include "Core/Classes/ZKVAnimatedProgressNSView.h"
#include "Core/Classes/ZKVCircleNSView.h"
#include "Core/Classes/ZKVDropAreaDelegate.h"
#include "Core/Classes/ZKVDropAreaNSView.h"
#include "Core/View/ZKVBaseViewController.h"
#include "Core/View/ZKVCircleLabelSets.h"
#include "platform/appkit/controls/NSBox.h"
#include "platform/appkit/controls/NSButton.h"
#include "platform/appkit/controls/NSTextField.h"
#include "platform/cg/CGGeometry.h"
#include "platform/dispatch/dispatch.h"
#include "platform/foundation/NSURL.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ZKVCircleViewController final : public ZKVBaseViewController, public ZKVDropAreaDelegate {
public:
    // No records; starts in drop.
    static std::shared_ptr<ZKVCircleViewController> init(std::string nibName);
    // Starts in `state` (drop when none) with `images` as imagesData.
    static std::shared_ptr<ZKVCircleViewController> init(std::string nibName, ZKVDataList images,
                                                         zkv::OptionalCircleLabelSet state);
    // Made only in code: stops the program.
    [[noreturn]] static std::shared_ptr<ZKVCircleViewController>
    initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // Outlets, connected by the interface file (weak).
    std::shared_ptr<ZKVDropAreaNSView> dropAreaView() const { return dropAreaView_.lock(); }
    void setDropAreaView(const std::shared_ptr<ZKVDropAreaNSView>& view) { dropAreaView_ = view; }
    std::shared_ptr<NSButton> qirvoBtn() const { return qirvoBtn_.lock(); }
    void setQirvoBtn(const std::shared_ptr<NSButton>& button) { qirvoBtn_ = button; }
    std::shared_ptr<NSTextField> appTitle() const { return appTitle_.lock(); }
    void setAppTitle(const std::shared_ptr<NSTextField>& field) { appTitle_ = field; }
    std::shared_ptr<NSTextField> qirvoBtnDescription() const { return qirvoBtnDescription_.lock(); }
    void setQirvoBtnDescription(const std::shared_ptr<NSTextField>& field) { qirvoBtnDescription_ = field; }
    std::shared_ptr<NSBox> boxWithLabels() const { return boxWithLabels_.lock(); }
    void setBoxWithLabels(const std::shared_ptr<NSBox>& box) { boxWithLabels_ = box; }
    std::shared_ptr<NSTextField> headerLabel() const { return headerLabel_.lock(); }
    void setHeaderLabel(const std::shared_ptr<NSTextField>& field) { headerLabel_ = field; }
    std::shared_ptr<NSTextField> descriptionLabel() const { return descriptionLabel_.lock(); }
    void setDescriptionLabel(const std::shared_ptr<NSTextField>& field) { descriptionLabel_ = field; }
    std::shared_ptr<NSButton> boxButton() const { return boxButton_.lock(); }
    void setBoxButton(const std::shared_ptr<NSButton>& button) { boxButton_ = button; }

    // The four decorative views, made by viewDidLoad.
    const std::shared_ptr<ZKVCircleNSView>& circleView() const { return circleView_; }
    const std::shared_ptr<ZKVAnimatedCircleNSView>& animatedCircle() const { return animatedCircle_; }
    const std::shared_ptr<ZKVAnimatedArrowNSView>& animatedArrow() const { return animatedArrow_; }
    const std::shared_ptr<ZKVAnimatedProgressNSView>& animatedProgress() const { return animatedProgress_; }

    // The records of the current intake.
    const ZKVDataList& imagesDataI() const { return imagesDataI_; }
    void setImagesDataI(ZKVDataList records) { imagesDataI_ = std::move(records); }
    // The run's state, kept by the pipelines.
    bool isCancelled() const { return isCancelled_; }
    std::int64_t progressHit() const { return progressHit_; }
    CGFloat pcPerCommand() const { return pcPerCommand_; }
    const dispatch_group_t& bgDecodeTask() const { return bgDecodeTask_; }
    // Whether a processing or conversion run is going on (its group is set until it ends).
    bool isRunning() const { return bgDecodeTask_ != nullptr; }

    // Both the records handed to the screen and those of its own intake. A run still going (the
    // application ends during it) is cancelled and waited for first: its tasks would otherwise go on
    // writing thumbnails after the files were removed.
    void removeThumbnailFiles() override;

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear() override;

    // Intake and dialogs (ZKVCircleViewController.cpp).
    void openFileSelection();
    void filesDropped(const std::vector<std::shared_ptr<NSURL>>& urls) override;
    void openFolderSelection();
    void openQirvo();

    // States (+States.cpp).
    void setLabels(ZKVCircleLabelSets set);
    void resetView();
    void setCircleColor(CGFloat red, CGFloat green, CGFloat blue);
    void prepareFinishState();
    void prepareBrokenState();
    void prepareSomeBrokenState();
    void finishBtnAction();
    void continueBtnAction();

    // Processing (+Processing.cpp). Records are cut into chunks of chunkSize, one task each.
    static constexpr std::size_t chunkSize = 25;
    void startProcessing(const ZKVDataList& records);
    // The task of chunk `chunkIndex` of `records`; runs on a utility-queue thread.
    void decodeChunk(const ZKVDataList& records, std::size_t chunkIndex);
    // One progress tick; main queue.
    void advanceProgress();
    void cancelTask();
    // The run's completion; main queue. Clears bgDecodeTask.
    void processingFinished(const ZKVDataList& records);

    // Conversion (+Conversion.cpp).
    void startConverting(const std::shared_ptr<NSURL>& folder);
    // The task of chunk `chunkIndex` of `records`, each written to its entry of `outputs`; runs on a
    // utility-queue thread.
    void convertChunk(const std::vector<std::shared_ptr<NSURL>>& outputs, const ZKVDataList& records,
                      std::size_t chunkIndex);
    // The run's completion; main queue. Clears bgDecodeTask.
    void conversionFinished();

    // Drag hover (+Hover.cpp).
    void hoverChanged(bool isHovering) override;

protected:
    const SelectorTable& selectorTable() const override;

private:
    friend class NSObject;
    using ZKVBaseViewController::ZKVBaseViewController;

    // Takes the files in as new records numbered from 0 and starts processing them.
    void takeIn(const std::vector<std::shared_ptr<NSURL>>& urls);

    // What the two runs share (+Processing.cpp): a new group with one task per chunk of `count`
    // records, each task calling `task` with the chunk's index while the screen is there.
    using ChunkTask = std::function<void(ZKVCircleViewController& screen, std::size_t chunkIndex)>;
    void startRun(std::size_t count, const ChunkTask& task);
    // The first and one-past-last positions of chunk `chunkIndex` of `count` records.
    static std::pair<std::size_t, std::size_t> chunkBounds(std::size_t count, std::size_t chunkIndex);
    // Hands one advanceProgress to the main queue; from a task.
    void tickOnMainQueue();
    void showProgress(CGFloat percent);
    // Applies the state the run ends in and clears the run's group, flag and count.
    void endRun(ZKVCircleLabelSets state);
    // The group of the run that starts, or none when it has ended. While a run goes on the drop
    // area takes no drags: a drop is refused to its source and no hover covers the progress.
    void setRunGroup(dispatch_group_t group);
    // One line on standard error, and one more record that the finish state reports; from a task.
    void reportNotConverted(const ZKVData& record, const std::string& reason);

    std::weak_ptr<ZKVDropAreaNSView> dropAreaView_;
    std::weak_ptr<NSButton> qirvoBtn_;
    std::weak_ptr<NSTextField> appTitle_;
    std::weak_ptr<NSTextField> qirvoBtnDescription_;
    std::shared_ptr<ZKVCircleNSView> circleView_;
    std::shared_ptr<ZKVAnimatedCircleNSView> animatedCircle_;
    std::shared_ptr<ZKVAnimatedArrowNSView> animatedArrow_;
    std::shared_ptr<ZKVAnimatedProgressNSView> animatedProgress_;
    // Read and written by the tasks and the main thread.
    std::atomic<bool> isCancelled_ = false;
    std::int64_t progressHit_ = 0;
    CGFloat pcPerCommand_ = 0.0;
    ZKVDataList imagesDataI_;
    // The group of the running run; none when no run is going on.
    dispatch_group_t bgDecodeTask_;
    std::weak_ptr<NSBox> boxWithLabels_;
    std::weak_ptr<NSTextField> headerLabel_;
    std::weak_ptr<NSTextField> descriptionLabel_;
    std::weak_ptr<NSButton> boxButton_;
    // Records of the conversion run that were not written; main queue only.
    std::size_t notConverted_ = 0;
};
