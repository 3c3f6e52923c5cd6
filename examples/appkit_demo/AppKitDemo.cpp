// Opens the demo window; quits when it closes.
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSApplicationMain.h"
#include "examples/appkit_demo/DemoScene.h"

int main(int argc, char* argv[]) {
    NSApplication::setMainInterfaceLoader([] {
        zkv::demo::DemoScene scene = zkv::demo::DemoScene::make();
        scene.window->makeKeyAndOrderFront(nullptr);
        return std::vector<std::shared_ptr<NSObject>>{scene.window};
    });
    return NSApplicationMain(argc, argv);
}
