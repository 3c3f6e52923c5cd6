// Opens the demo window; quits when it closes.
#include "examples/scene/DemoScene.h"
#include "platform/appkit/qt/NSApplicationMain.h"

int main(int argc, char* argv[]) {
    return zkv::applicationMain(argc, argv, [](zkv::PlatformServices& services) {
        // The loader builds the scene, brings its window to the front as key, and returns only the
        // window; the scene itself goes out of scope here.
        services.mainInterfaceLoader = [] {
            zkv::demo::DemoScene scene = zkv::demo::DemoScene::make();
            scene.window->makeKeyAndOrderFront(nullptr);
            return std::vector<std::shared_ptr<NSObject>>{scene.window};
        };
    });
}
