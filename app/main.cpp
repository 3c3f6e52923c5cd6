// Registers the application's classes and hands the arguments to the run loop, which installs the
// window system's services and loads the main interface file.
#include "Core/Shell/ApplicationClasses.h"
#include "platform/appkit/qt/NSApplicationMain.h"

int main(int argc, char* argv[]) {
    zkv::registerApplicationClasses();
    // Its status, not a blanket 0: a main interface file that fails to load must not look like a clean run.
    return NSApplicationMain(argc, argv);
}
