/*
 * Holds the single installed host factory; make returns none while that factory is empty.
 */
#include "platform/appkit/WindowHost.h"

namespace zkv {

namespace {

WindowHost::Factory& factory() {
    static WindowHost::Factory made;
    return made;
}

} // namespace

void WindowHost::setFactory(Factory made) {
    factory() = std::move(made);
}

std::unique_ptr<WindowHost> WindowHost::make(NSWindow& window) {
    return factory() ? factory()(window) : nullptr;
}

} // namespace zkv
