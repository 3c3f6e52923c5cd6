// The one application object: its delegate, its key window, the objects of the main interface
// file, and the launch and quit messages. The run loop itself is the window layer's
// (NSApplicationMain in platform/appkit/qt, declared and defined there).
#pragma once

#include "platform/appkit/NSApplicationDelegate.h"
#include "platform/appkit/events/NSResponder.h"

#include <functional>
#include <memory>
#include <vector>

class NSWindow;

class NSApplication final : public NSResponder {
public:
    // Makes the objects of the main interface file (the delegate, set with setDelegate, and the
    // window) and hands them back to be kept for the whole run.
    using MainInterfaceLoader = std::function<std::vector<std::shared_ptr<NSObject>>()>;

    static const std::shared_ptr<NSApplication>& sharedApplication();

    // Not owned, as in the original: the main interface file's objects keep it alive.
    std::shared_ptr<NSApplicationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NSApplicationDelegate>& delegate) { delegate_ = delegate; }

    std::shared_ptr<NSWindow> keyWindow() const { return keyWindow_.lock(); }
    // Controls may draw by their window's key status: both windows draw again.
    void setKeyWindow(const std::shared_ptr<NSWindow>& window);
    void windowDidResignKey(const NSWindow& window);

    static void setMainInterfaceLoader(MainInterfaceLoader loader);
    // Runs the installed loader and keeps what it made; false when none is installed or it made
    // nothing (a missing or broken file).
    bool loadMainInterface();
    // Lets go of what the loader made (its windows close).
    void releaseMainInterface();

    // Sent by the run loop: once the window is up, and once before quitting.
    void finishLaunching();
    void willTerminate();
    // Asks the run loop to quit (through the installed handler).
    void terminate(const std::shared_ptr<NSObject>& sender);
    static void setTerminateHandler(std::function<void()> handler);

protected:
    // "terminate", so that a menu item of the main interface file can quit.
    const SelectorTable& selectorTable() const override;

private:
    friend class NSObject;
    NSApplication() = default;

    std::weak_ptr<NSApplicationDelegate> delegate_;
    std::weak_ptr<NSWindow> keyWindow_;
    std::vector<std::shared_ptr<NSObject>> topLevelObjects_;
    bool terminated_ = false;
};
