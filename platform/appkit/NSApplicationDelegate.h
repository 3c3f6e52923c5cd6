// What the application tells its delegate about launching and quitting.
#pragma once

#include "platform/foundation/NSNotification.h"

#include <memory>

class NSApplicationDelegate {
public:
    virtual ~NSApplicationDelegate() = default;

    // After the main interface file is loaded and its window is up.
    virtual void applicationDidFinishLaunching(const std::shared_ptr<NSNotification>&) {}
    // Once, just before the application quits.
    virtual void applicationWillTerminate(const std::shared_ptr<NSNotification>&) {}
};
