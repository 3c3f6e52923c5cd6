// The application's run loop: starts the window system, loads the main interface file (through
// the loader installed with NSApplication::setMainInterfaceLoader), sends the delegate
// applicationDidFinishLaunching: once the window is up, runs until quit and sends
// applicationWillTerminate:. Defined by the window layer (library zkv_appkit_qt).
#pragma once

// Returns the run loop's exit status; 1 when no main interface loader is installed.
int NSApplicationMain(int argc, char* argv[]);
