/*
 * Hands each platform service to the holder that uses it; uninstall installs a default-constructed
 * set, which empties every holder. The main queue wake-up goes last because installing it may run
 * waiting blocks at once, and those blocks may need every other service in place. Each member is
 * moved out of the by-value argument, so the caller's set is left as moved-from.
 */
#include "platform/appkit/PlatformServices.h"

#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/DisplayLink.h"

namespace zkv {

void PlatformServices::install(PlatformServices services) {
    FontBackend::install(std::move(services.fontBackend));
    NSGraphicsContext::setBitmapPainterFactory(std::move(services.bitmapPainterFactory));
    OpenPanelPresenter::install(std::move(services.openPanel));
    MenuPresenter::install(std::move(services.menuPresenter));
    NSWorkspace::setURLOpener(std::move(services.urlOpener));
    NSViewController::setNibLoader(std::move(services.nibLoader));
    NSApplication::setMainInterfaceLoader(std::move(services.mainInterfaceLoader));
    NSApplication::setTerminateHandler(std::move(services.terminate));
    WindowHost::setFactory(std::move(services.hostWindowFactory));
    DisplayLink::setRedrawHandler(std::move(services.redraw));
    // Last: it may drain what waits at once, and those blocks may use everything above.
    zkv::dispatch::setMainQueueWakeup(std::move(services.mainQueueWakeup));
}

void PlatformServices::uninstall() {
    install(PlatformServices{});
}

} // namespace zkv
