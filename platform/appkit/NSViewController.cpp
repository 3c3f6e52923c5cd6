/*
 * Implements a controller's lazy view loading, its ties to the view it owns, and the parent and
 * child tree. view() runs loadView and then viewDidLoad once, guarded against re-entry. loadView
 * asks a single process-wide loader slot, filled by setNibLoader, and falls back to an empty view.
 * setView makes the controller the view's owning controller and next responder. Containment keeps
 * children strongly and the parent weakly.
 */
#include "platform/appkit/NSViewController.h"

#include <algorithm>

namespace {

// A function-local static, so the slot exists at first use whatever the static initialization
// order; it stays empty until setNibLoader fills it.
NSViewController::NibLoader& nibLoader() {
    static NSViewController::NibLoader loader;
    return loader;
}

} // namespace

std::shared_ptr<NSViewController>
NSViewController::initWithNibNameBundle(std::optional<std::string> nibName,
                                        const std::shared_ptr<NSObject>& bundle) {
    return construct<NSViewController>(std::move(nibName), bundle);
}

std::shared_ptr<NSViewController> NSViewController::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<NSViewController>(coder);
}

NSViewController::NSViewController(const std::shared_ptr<NSCoder>& coder) {
    if (coder->containsValueForKey("nibName")) {
        nibName_ = coder->decodeStringForKey("nibName");
    }
}

const std::shared_ptr<NSView>& NSViewController::view() {
    // viewDidLoad and the loader may ask for the view again: they get the one being loaded.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        // A loadView override that sets no view still leaves one, so after the first call view()
        // returns a view.
        if (!view_) {
            setView(NSView::initWithFrame(NSZeroRect));
        }
        loadingView_ = false;
        // The flag is cleared first and view_ is already set, so a call to view() inside
        // viewDidLoad returns the loaded view rather than loading again.
        viewDidLoad();
    }
    return view_;
}

void NSViewController::setView(const std::shared_ptr<NSView>& view) {
    // A view replaced is no longer this controller's: its window changes must not reach it.
    if (view_ && view_ != view) {
        view_->setOwningController(nullptr);
    }
    view_ = view;
    if (view_) {
        // The view keeps the controller only weakly as its owner, and passes the events it does
        // not handle on to it.
        view_->setOwningController(sharedAs<NSViewController>());
        view_->setNextResponder(sharedAs<NSViewController>());
    }
}

void NSViewController::loadView() {
    // The slot is tested before the call because calling an empty std::function throws; a loader
    // returning false falls through to the empty view.
    if (nibName_ && nibLoader() && nibLoader()(*this, *nibName_)) {
        return;
    }
    setView(NSView::initWithFrame(NSZeroRect));
}

void NSViewController::addChildViewController(const std::shared_ptr<NSViewController>& child) {
    // The copy keeps the child alive in case `child` refers to an element of its old parent's
    // children_, which the next line erases.
    std::shared_ptr<NSViewController> keep = child;
    keep->removeFromParentViewController();
    children_.push_back(keep);
    keep->parent_ = sharedAs<NSViewController>();
}

void NSViewController::removeFromParentViewController() {
    std::shared_ptr<NSViewController> parent = parentViewController();
    if (!parent) {
        return;
    }
    // Holds this controller alive while it is erased from the parent's list, which may hold its
    // last strong reference.
    std::shared_ptr<NSViewController> keep = sharedAs<NSViewController>();
    std::erase(parent->children_, keep);
    parent_.reset();
}

void NSViewController::setNibLoader(NibLoader loader) {
    nibLoader() = std::move(loader);
}
