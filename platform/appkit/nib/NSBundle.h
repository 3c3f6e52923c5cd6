// The application's resources: the folder that holds its interface files and image assets.
// The main bundle's folder is found once: $ZKV_RESOURCES_DIR when set, else the program's own
// (resourceFolderOfProgram).
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/imageio/NSImage.h"

#include <memory>
#include <string>

class NSBundle final : public NSObject {
public:
    static const std::shared_ptr<NSBundle>& mainBundle();
    // A bundle over any folder (tests keep their own interface files); none when it is no folder.
    static std::shared_ptr<NSBundle> bundleWithPath(const std::string& path);

    // The folder "resources" beside the program (a build), else "../share/<program's name>" from
    // the program's folder (an installation: bin/ and share/ under one prefix), else the one beside.
    static std::string resourceFolderOfProgram(const std::string& programPath);

    const std::string& resourcePath() const { return resourcePath_; }
    // The file `name`.`type` of the bundle, or empty when there is none.
    std::string pathForResourceOfType(const std::string& name, const std::string& type) const;
    // The PNG asset `name`; none when it is missing or unreadable.
    std::shared_ptr<NSImage> imageForResource(const std::string& name) const;

private:
    friend class NSObject;
    explicit NSBundle(std::string resourcePath) : resourcePath_(std::move(resourcePath)) {}

    std::string resourcePath_;
};
