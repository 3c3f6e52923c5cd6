// Opens web pages in the user's default browser. Only http and https addresses are opened:
// whatever else a URL names (a file, a program's scheme) could make the desktop run something.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"

#include <functional>
#include <memory>
#include <string>

class NSWorkspace final : public NSObject {
public:
    // The window layer installs the opener (the desktop's default browser); none opens nothing.
    using URLOpener = std::function<bool(const std::string& absoluteURL)>;

    static const std::shared_ptr<NSWorkspace>& sharedWorkspace();

    // False for a missing URL, one of another scheme, or when the desktop could not open it.
    bool openURL(const std::shared_ptr<NSURL>& url) const;

    static void setURLOpener(URLOpener opener);

private:
    friend class NSObject;
    NSWorkspace() = default;
};
