// The application's run loop and its one start-up call: starts the window system, installs the
// platform's services (zkv::PlatformServices) with the main interface file "MainMenu", loads
// that file, sends the delegate applicationDidFinishLaunching: once the window is up, runs until
// quit, sends applicationWillTerminate: and takes the services out again. Declared beside its
// definition in the window layer (library zkv_appkit_qt); the header itself includes no Qt, so
// main and the tests stay plain C++.
//
//     int main(int argc, char* argv[]) { return NSApplicationMain(argc, argv); }
#pragma once

#include "platform/appkit/PlatformServices.h"

#include <functional>

// Returns the run loop's exit status; 1 when the main interface gives nothing to keep.
int NSApplicationMain(int argc, char* argv[]);

namespace zkv {

// The same, with the services changed by `adjust` before they are installed (a main interface
// made in code rather than loaded from a file, as the demo and tests do).
int applicationMain(int argc, char* argv[], const std::function<void(PlatformServices&)>& adjust);

} // namespace zkv
