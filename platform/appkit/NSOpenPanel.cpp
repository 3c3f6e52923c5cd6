/*
 * Runs the installed presenter's dialog and filters what it returns through allowsPath and the
 * multiple-selection setting before storing the URLs. The presenter sits in a function-local
 * static that OpenPanelPresenter installs and reads.
 */
#include "platform/appkit/NSOpenPanel.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

std::unique_ptr<zkv::OpenPanelPresenter>& presenter() {
    static std::unique_ptr<zkv::OpenPanelPresenter> installed;
    return installed;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::shared_ptr<NSOpenPanel> NSOpenPanel::openPanel() {
    return construct<NSOpenPanel>();
}

bool NSOpenPanel::allowsPath(const std::string& path) const {
    std::error_code error;
    // Filesystem errors go into the error code, so a path that cannot be inspected counts as
    // neither a directory nor an existing file.
    if (std::filesystem::is_directory(path, error)) {
        // Directories are judged only by canChooseDirectories; the file types do not apply to
        // them.
        return canChooseDirectories_;
    }
    if (!canChooseFiles_ || !std::filesystem::exists(path, error)) {
        return false;
    }
    if (allowedFileTypes_.empty()) {
        return true;
    }
    std::string extension = std::filesystem::path(path).extension().string();
    // extension() includes the dot, so a name with no extension, or one ending in a bare dot, is
    // refused while types are restricted.
    if (extension.size() < 2) {
        return false;
    }
    extension = lowered(extension.substr(1));
    return std::any_of(allowedFileTypes_.begin(), allowedFileTypes_.end(),
                       [&](const std::string& type) { return lowered(type) == extension; });
}

NSModalResponse NSOpenPanel::runModal() {
    // Cleared first, so a cancelled run leaves no URLs from an earlier one.
    urls_.clear();
    zkv::OpenPanelPresenter* dialog = presenter().get();
    std::optional<std::vector<std::string>> chosen = dialog ? dialog->run(*this) : std::nullopt;
    if (!chosen) {
        return NSModalResponseCancel;
    }
    for (const std::string& path : *chosen) {
        // Paths that are not allowed are skipped. Without multiple selection only the first
        // allowed path is kept.
        if (allowsPath(path) && (allowsMultipleSelection_ || urls_.empty())) {
            urls_.push_back(NSURL::fileURLWithPath(path));
        }
    }
    return urls_.empty() ? NSModalResponseCancel : NSModalResponseOK;
}

namespace zkv {

void OpenPanelPresenter::install(std::unique_ptr<OpenPanelPresenter> replacement) {
    presenter() = std::move(replacement);
}

OpenPanelPresenter* OpenPanelPresenter::installed() {
    return presenter().get();
}

} // namespace zkv
