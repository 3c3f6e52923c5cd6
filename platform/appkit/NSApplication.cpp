/*
 * Backs the single application object with file-local statics for the interface loader and the
 * quit handler, which must be installed before the object is asked to use them. loadMainInterface
 * runs the loader and keeps its objects alive in topLevelObjects_, while the delegate and key
 * window are held only weakly; releaseMainInterface clears both the kept objects and the key
 * window. Launch and quit reach the delegate as notifications whose object is the shared
 * application.
 */
#include "platform/appkit/NSApplication.h"

#include "platform/appkit/NSWindow.h"

namespace {

NSApplication::MainInterfaceLoader& mainInterfaceLoader() {
    static NSApplication::MainInterfaceLoader loader;
    return loader;
}

std::function<void()>& terminateHandler() {
    static std::function<void()> handler;
    return handler;
}

std::shared_ptr<NSNotification> notificationNamed(std::string name) {
    return NSNotification::notificationWithNameObject(std::move(name), NSApplication::sharedApplication());
}

} // namespace

const std::shared_ptr<NSApplication>& NSApplication::sharedApplication() {
    static const std::shared_ptr<NSApplication> application = construct<NSApplication>();
    return application;
}

void NSApplication::setKeyWindow(const std::shared_ptr<NSWindow>& window) {
    // Setting the window that is already key does nothing. Otherwise both the old and the new key
    // window draw again, skipping either one that is null (no previous key window, or the key
    // window being cleared).
    std::shared_ptr<NSWindow> previous = keyWindow();
    if (previous == window) {
        return;
    }
    keyWindow_ = window;
    for (const std::shared_ptr<NSWindow>& changed : {previous, window}) {
        if (changed) {
            changed->setViewsNeedDisplay(true);
        }
    }
}

void NSApplication::windowDidResignKey(const NSWindow& window) {
    // Compared by address: key status is cleared only if this exact window holds it, so a resign
    // from a window that is no longer key leaves the current one alone.
    if (std::shared_ptr<NSWindow> key = keyWindow(); key.get() == &window) {
        keyWindow_.reset();
        key->setViewsNeedDisplay(true);
    }
}

void NSApplication::setMainInterfaceLoader(MainInterfaceLoader loader) {
    mainInterfaceLoader() = std::move(loader);
}

bool NSApplication::loadMainInterface() {
    if (!mainInterfaceLoader()) {
        return false;
    }
    std::vector<std::shared_ptr<NSObject>> objects = mainInterfaceLoader()();
    // Appended, not replaced: loading twice keeps both sets of objects.
    topLevelObjects_.insert(topLevelObjects_.end(), objects.begin(), objects.end());
    // An installed loader that returns nothing counts as a failure.
    return !objects.empty();
}

void NSApplication::releaseMainInterface() {
    keyWindow_.reset();
    topLevelObjects_.clear();
}

void NSApplication::finishLaunching() {
    if (std::shared_ptr<NSApplicationDelegate> listener = delegate()) {
        listener->applicationDidFinishLaunching(
            notificationNamed("NSApplicationDidFinishLaunchingNotification"));
    }
}

void NSApplication::willTerminate() {
    // The flag makes the delegate hear about termination at most once, however often this is
    // called.
    if (terminated_) {
        return;
    }
    terminated_ = true;
    if (std::shared_ptr<NSApplicationDelegate> listener = delegate()) {
        listener->applicationWillTerminate(notificationNamed("NSApplicationWillTerminateNotification"));
    }
}

void NSApplication::terminate(const std::shared_ptr<NSObject>&) {
    // The sender is ignored, and with no handler installed the request does nothing.
    if (terminateHandler()) {
        terminateHandler()();
    }
}

const SelectorTable& NSApplication::selectorTable() const {
    // Built once, extending the responder's table with terminate.
    static const SelectorTable table = SelectorTable::of<NSApplication>(
        NSResponder::selectorTable(), {{"terminate", &NSApplication::terminate}});
    return table;
}

void NSApplication::setTerminateHandler(std::function<void()> handler) {
    terminateHandler() = std::move(handler);
}
