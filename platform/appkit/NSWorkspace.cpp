/*
 * openURL checks the scheme, then hands the absolute string to the installed opener, a
 * function-local static slot that setURLOpener replaces for all callers.
 */
#include "platform/appkit/NSWorkspace.h"

namespace {

NSWorkspace::URLOpener& opener() {
    static NSWorkspace::URLOpener installed;
    return installed;
}

} // namespace

const std::shared_ptr<NSWorkspace>& NSWorkspace::sharedWorkspace() {
    static const std::shared_ptr<NSWorkspace> workspace = construct<NSWorkspace>();
    return workspace;
}

bool NSWorkspace::openURL(const std::shared_ptr<NSURL>& url) const {
    if (!url || (url->scheme() != "http" && url->scheme() != "https") || !opener()) {
        return false;
    }
    return opener()(url->absoluteString());
}

void NSWorkspace::setURLOpener(URLOpener replacement) {
    opener() = std::move(replacement);
}
