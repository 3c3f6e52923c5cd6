// Shared by the tests of this folder: a screen controller that interface files can own, and
// the folder that holds the test interface files.
#pragma once

#include "platform/appkit/NSViewController.h"
#include "platform/appkit/controls/NSButton.h"
#include "platform/appkit/controls/NSTextField.h"
#include "platform/appkit/nib/NSBundle.h"
#include "platform/appkit/nib/NibClassRegistry.h"
#include "tests/appkit/FontconfigLeaks.h"

#include <string>
#include <vector>

namespace zkv::test {

// The path is built by joining string literals, so ZKV_SOURCE_DIR must be defined by the build as
// a string literal.
inline std::shared_ptr<NSBundle> testBundle() {
    return NSBundle::bundleWithPath(ZKV_SOURCE_DIR "/tests/appkit/nib/nibs");
}

// Owns test interface files: two outlets and an action that records its senders.
class TestScreenController final : public NSViewController {
public:
    // Registration comes first, so the outlets "title" and "go" and their setters are known by
    // name before any interface file that names this class is loaded for the new controller.
    static std::shared_ptr<TestScreenController> init(std::string nibName) {
        registerOnce();
        return construct<TestScreenController>(std::move(nibName));
    }
    static void registerOnce() {
        // The function-local flag means only the first call registers; later calls return at once,
        // however many controllers a test makes.
        static bool done = false;
        if (!done) {
            done = true;
            NibClassRegistry::registerOwnerClass<TestScreenController>(
                "TestScreenController", "NSViewController",
                {{"title", &TestScreenController::setTitle}, {"go", &TestScreenController::setGo}});
        }
    }

    // Outlets are held weakly: the controller does not keep the field or button alive. title() and
    // go() return null once nothing else owns them.
    void setTitle(const std::shared_ptr<NSTextField>& field) { title_ = field; }
    void setGo(const std::shared_ptr<NSButton>& button) { go_ = button; }
    std::shared_ptr<NSTextField> title() const { return title_.lock(); }
    std::shared_ptr<NSButton> go() const { return go_.lock(); }

    // The "pressed" action appends each sender, so a test can count presses and see which controls
    // sent them, in order.
    void pressed(const std::shared_ptr<NSObject>& sender) { senders.push_back(sender); }
    std::vector<std::shared_ptr<NSObject>> senders;

protected:
    // This extends the inherited table with "pressed". The static is built on first use and shared
    // by every instance.
    const SelectorTable& selectorTable() const override {
        static const SelectorTable table = SelectorTable::of<TestScreenController>(
            NSViewController::selectorTable(), {{"pressed", &TestScreenController::pressed}});
        return table;
    }

private:
    friend class NSObject;
    // The constructor is private, so instances come only through init and NSObject's construct
    // (hence the friend), and registration always happens first.
    explicit TestScreenController(std::string nibName) : NSViewController(std::move(nibName), testBundle()) {}

    std::weak_ptr<NSTextField> title_;
    std::weak_ptr<NSButton> go_;
};

} // namespace zkv::test
