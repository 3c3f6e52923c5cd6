// The base of both screens: the photo records handed to the screen and the state in which the
// conversion screen starts. Screens are made only in code, by nib name.
#pragma once

#include "Core/Classes/ZKVData.h"
#include "Core/View/ZKVCircleLabelSets.h"
#include "platform/appkit/NSViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZKVBaseViewController : public NSViewController {
public:
    // Not supported: each stops the program.
    [[noreturn]] static std::shared_ptr<ZKVBaseViewController>
    initWithCoder(const std::shared_ptr<NSCoder>& coder);
    [[noreturn]] static std::shared_ptr<ZKVBaseViewController>
    initWithNibNameBundle(std::optional<std::string> nibName, const std::shared_ptr<NSObject>& bundle);

    static std::shared_ptr<ZKVBaseViewController> init(std::string nibName,
                                                       std::optional<ZKVDataList> images);
    static std::shared_ptr<ZKVBaseViewController> init(std::string nibName, std::optional<ZKVDataList> images,
                                                       zkv::OptionalCircleLabelSet state);

    const std::optional<ZKVDataList>& imagesData() const { return imagesData_; }
    void setImagesData(std::optional<ZKVDataList> images) { imagesData_ = std::move(images); }
    zkv::OptionalCircleLabelSet state() const { return state_; }

    // Removes the temporary thumbnail files of the records the screen holds, once it lets them go
    // (and when the application ends).
    virtual void removeThumbnailFiles();

    void viewDidLoad() override;
    void viewWillDisappear() override;

protected:
    friend class NSObject;
    // The nib loads later, when the view is first asked for; the screen's bundle is the main one.
    ZKVBaseViewController(std::string nibName, std::optional<ZKVDataList> images,
                          zkv::OptionalCircleLabelSet state)
        : NSViewController(std::move(nibName), nullptr), imagesData_(std::move(images)), state_(state) {}

private:
    std::optional<ZKVDataList> imagesData_;
    zkv::OptionalCircleLabelSet state_;
};
