// An interface file of a bundle, read by name (resources/<name>.nib, format in NibParser.h), and
// made into objects on request: each object through its class's archive initialiser, subviews
// added back to front, outlets and actions connected by name, then awakeFromNib to each.
//
//     auto nib = NSNib::initWithNibNamedBundle("ZKVThumbsViewItem", nullptr);
//     std::vector<std::shared_ptr<NSObject>> objects;
//     nib->instantiateWithOwnerTopLevelObjects(nullptr, &objects);
//
// Every failure names the file and the line and what was wrong ("unknown class \"ZKVFoo\"");
// it goes to `error` when given, else as one line to standard error.
#pragma once

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSViewController.h"
#include "platform/appkit/nib/NSBundle.h"
#include "platform/appkit/nib/NibDocument.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class NSNib final : public NSObject {
public:
    // `bundle` none is the main bundle. None when the file is missing or does not parse.
    static std::shared_ptr<NSNib> initWithNibNamedBundle(const std::string& name,
                                                         const std::shared_ptr<NSBundle>& bundle,
                                                         std::string* error = nullptr);
    // From the text of a file; `name` only names it in errors.
    static std::shared_ptr<NSNib> initWithText(const std::string& name, std::string_view text,
                                               std::string* error = nullptr);

    // `owner` is the object the file calls "owner" (may be none when the file never names it).
    // False when an object cannot be made or connected; objects made so far are let go.
    bool instantiateWithOwnerTopLevelObjects(const std::shared_ptr<NSObject>& owner,
                                             std::vector<std::shared_ptr<NSObject>>* topLevelObjects,
                                             std::string* error = nullptr) const;

    const std::string& name() const { return name_; }

    // The loaders of the platform's services (zkv::PlatformServices): view controllers load their
    // views from interface files, and the application its main interface file `mainNibName`.
    static NSViewController::NibLoader viewControllerLoader();
    static NSApplication::MainInterfaceLoader
    mainInterfaceLoader(const std::string& mainNibName = "MainMenu");

private:
    friend class NSObject;
    NSNib(std::string name, zkv::NibDocument document)
        : name_(std::move(name)), document_(std::move(document)) {}

    std::string name_;
    zkv::NibDocument document_;
};
