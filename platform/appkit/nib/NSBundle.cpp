/*
 * Finds where the application's resources live and serves files and PNG images from such a folder.
 * The main bundle's folder is worked out once, on the first call, from the environment or from the
 * running program's path. Other bundles wrap any folder that exists.
 */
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
    // When /proc/self/exe cannot be read, the relative folder "resources" is used, which resolves
    // against the working directory.
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "resources" : NSBundle::resourceFolderOfProgram(program.string());
}

} // namespace

std::string NSBundle::resourceFolderOfProgram(const std::string& programPath) {
    std::filesystem::path program(programPath);
    // For /usr/bin/zkv, beside is /usr/bin/resources and installed is /usr/share/zkv.
    std::filesystem::path beside = program.parent_path() / "resources";
    std::filesystem::path installed = program.parent_path().parent_path() / "share" / program.filename();
    std::error_code error;
    // The installed folder wins only when the folder beside is no directory and the installed one
    // is; a check that fails counts as no directory.
    if (!std::filesystem::is_directory(beside, error) && std::filesystem::is_directory(installed, error)) {
        return installed.string();
    }
    return beside.string();
}

const std::shared_ptr<NSBundle>& NSBundle::mainBundle() {
    static const std::shared_ptr<NSBundle> bundle = construct<NSBundle>(findResources());
    return bundle;
}

std::shared_ptr<NSBundle> NSBundle::bundleWithPath(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        return nullptr;
    }
    return construct<NSBundle>(path);
}

std::string NSBundle::pathForResourceOfType(const std::string& name, const std::string& type) const {
    // A name with a folder in it would reach outside the bundle.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") {
        return {};
    }
    // For "icon" and "png" this is <resourcePath>/icon.png; an empty type uses the name as it
    // stands.
    std::filesystem::path file =
        std::filesystem::path(resourcePath_) / (type.empty() ? name : name + "." + type);
    std::error_code error;
    // A missing file and a directory both give empty.
    return std::filesystem::is_regular_file(file, error) ? file.string() : std::string();
}

std::shared_ptr<NSImage> NSBundle::imageForResource(const std::string& name) const {
    std::string path = pathForResourceOfType(name, "png");
    return path.empty() ? nullptr : NSImage::initWithContentsOfFile(path);
}
