#include "platform/appkit/nib/NSBundle.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string findResources() {
    if (const char* configured = std::getenv("ZKV_RESOURCES_DIR");
        configured != nullptr && *configured != 0) {
        return configured;
    }
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    for (std::filesystem::path folder = executable.parent_path(); !error && !folder.empty();
         folder = folder.parent_path()) {
        std::filesystem::path candidate = folder / "resources";
        // A folder without one is no error: the search goes on upwards.
        std::error_code missing;
        if (std::filesystem::is_directory(candidate, missing)) {
            return candidate.string();
        }
        if (folder == folder.root_path()) {
            break;
        }
    }
    return "resources";
}

} // namespace

const std::shared_ptr<NSBundle>& NSBundle::mainBundle() {
    static const std::shared_ptr<NSBundle> bundle(new NSBundle(findResources()));
    return bundle;
}

std::shared_ptr<NSBundle> NSBundle::bundleWithPath(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        return nullptr;
    }
    return std::shared_ptr<NSBundle>(new NSBundle(path));
}

std::string NSBundle::pathForResourceOfType(const std::string& name, const std::string& type) const {
    // A name with a folder in it would reach outside the bundle.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") {
        return {};
    }
    std::filesystem::path file =
        std::filesystem::path(resourcePath_) / (type.empty() ? name : name + "." + type);
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) ? file.string() : std::string();
}

std::shared_ptr<NSImage> NSBundle::imageForResource(const std::string& name) const {
    std::string path = pathForResourceOfType(name, "png");
    return path.empty() ? nullptr : NSImage::initWithContentsOfFile(path);
}
