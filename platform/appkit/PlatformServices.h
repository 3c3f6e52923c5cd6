// What the window system provides to the layers below it, as one set: the redraw request, the
// main queue's wake-up, a host window per NSWindow, fonts, drawing into images, the open panel,
// menus, web pages, quitting, and the loaders of interface files. Installed and removed as a
// unit; a service left empty behaves as headless (no window, estimated fonts, cancelled panels).
//
//     zkv::PlatformServices::Scope services(zkv::qt::QtPlatformServices::make());
#pragma once

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSGeometry.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSViewController.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/WindowHost.h"
#include "platform/appkit/events/MenuPresenter.h"
#include "platform/appkit/text/FontBackend.h"

#include <functional>
#include <memory>

namespace zkv {

struct PlatformServices {
    // Called by DisplayLink on the main thread whenever the model needs a new picture.
    std::function<void()> redraw;
    // Called from any thread when the main queue has work (see zkv::dispatch::setMainQueueWakeup).
    std::function<void()> mainQueueWakeup;
    WindowHost::Factory hostWindowFactory;
    std::unique_ptr<FontBackend> fontBackend;
    // Draws paths, colours and text into a focused NSImage.
    NSGraphicsContext::BitmapPainterFactory bitmapPainterFactory;
    std::unique_ptr<OpenPanelPresenter> openPanel;
    std::unique_ptr<MenuPresenter> menuPresenter;
    NSWorkspace::URLOpener urlOpener;
    std::function<void()> terminate;
    NSViewController::NibLoader nibLoader;
    NSApplication::MainInterfaceLoader mainInterfaceLoader;

    // Main thread only. Replaces every service at once with these.
    static void install(PlatformServices services);
    // Back to headless: every service taken out (before the window system goes).
    static void uninstall();

    // Installed for a scope: uninstalled when it ends.
    class Scope final {
    public:
        explicit Scope(PlatformServices services) { install(std::move(services)); }
        ~Scope() { uninstall(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

} // namespace zkv
