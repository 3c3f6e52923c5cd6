// What a window needs from the window system: the window layer makes one host per NSWindow
// once it is ordered front. Headless, no factory is installed and windows stay hosted nowhere.
#pragma once

#include <functional>
#include <memory>
#include <string>

class NSWindow;

namespace zkv {

class WindowHost {
public:
    virtual ~WindowHost() = default;

    virtual void show() = 0;
    virtual void hide() = 0;
    // The title, title bar look or content size changed.
    virtual void updateChrome() = 0;
    // Called instead of delete when the window goes, which may happen inside one of the host's
    // own event handlers: a host that is still handling an event goes once that has returned.
    virtual void dispose() { delete this; }

    using Factory = std::function<std::unique_ptr<WindowHost>(NSWindow& window)>;
    static void setFactory(Factory factory);
    static std::unique_ptr<WindowHost> make(NSWindow& window);
};

} // namespace zkv
