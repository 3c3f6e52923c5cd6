// How the model asks the window system for a new picture: every change of a view or layer that
// shows, and every new animation, calls setNeedsRedraw(); the window layer installs the handler.
#pragma once

#include <functional>

namespace zkv {

class DisplayLink final {
public:
    DisplayLink() = delete;

    static void setNeedsRedraw();
    // Main thread only; an empty handler ignores the requests (headless).
    static void setRedrawHandler(std::function<void()> handler);
};

} // namespace zkv
