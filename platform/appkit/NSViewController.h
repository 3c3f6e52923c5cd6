// Manages one view: loads it on first use (from the interface file of its nib name, through the
// loader that the interface-file layer installs, or through a subclass's loadView), runs
// viewDidLoad once, hears when the view enters and leaves the window, and holds child controllers.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/events/NSResponder.h"
#include "platform/appkit/nib/NSCoder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSViewController : public NSResponder {
public:
    // Fills the controller's view (setView) and connects its outlets from the interface file
    // `nibName`; false when there is no such file.
    using NibLoader = std::function<bool(NSViewController& owner, const std::string& nibName)>;

    // `bundle` none is the application's own.
    static std::shared_ptr<NSViewController> initWithNibNameBundle(std::optional<std::string> nibName,
                                                                   const std::shared_ptr<NSObject>& bundle);
    // Reads "nibName" from the archive.
    static std::shared_ptr<NSViewController> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    const std::optional<std::string>& nibName() const { return nibName_; }
    const std::shared_ptr<NSObject>& nibBundle() const { return nibBundle_; }

    // Loads the view on first use: loadView, then viewDidLoad, once.
    const std::shared_ptr<NSView>& view();
    void setView(const std::shared_ptr<NSView>& view);
    bool isViewLoaded() const { return view_ != nullptr; }

    // Makes the view: through the installed loader when there is a nib name, else (or when the
    // loader finds no file) an empty view.
    virtual void loadView();
    virtual void viewDidLoad() {}
    // Around the view's entering and leaving a window.
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

    // Containment. Adding a child that has a parent moves it.
    void addChildViewController(const std::shared_ptr<NSViewController>& child);
    void removeFromParentViewController();
    const std::vector<std::shared_ptr<NSViewController>>& childViewControllers() const { return children_; }
    std::shared_ptr<NSViewController> parentViewController() const { return parent_.lock(); }

    // The objects of the interface file the view came from, held as long as the controller.
    void setTopLevelObjects(std::vector<std::shared_ptr<NSObject>> objects) {
        topLevelObjects_ = std::move(objects);
    }

    // Installed once by the interface-file layer; empty means no interface files.
    static void setNibLoader(NibLoader loader);

protected:
    friend class NSObject;
    NSViewController(std::optional<std::string> nibName, std::shared_ptr<NSObject> bundle)
        : nibName_(std::move(nibName)), nibBundle_(std::move(bundle)) {}
    // Reads "nibName".
    explicit NSViewController(const std::shared_ptr<NSCoder>& coder);

private:
    std::optional<std::string> nibName_;
    std::shared_ptr<NSObject> nibBundle_;
    std::shared_ptr<NSView> view_;
    bool loadingView_ = false;
    std::vector<std::shared_ptr<NSViewController>> children_;
    std::weak_ptr<NSViewController> parent_;
    std::vector<std::shared_ptr<NSObject>> topLevelObjects_;
};
