// A modal dialog for choosing files or folders. The window layer installs the dialog
// (zkv::OpenPanelPresenter, a QFileDialog); with none (headless) every run is cancelled.
// What the dialog returns is checked here again against the panel's settings.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using NSModalResponse = std::int64_t;
inline constexpr NSModalResponse NSModalResponseCancel = 0;
inline constexpr NSModalResponse NSModalResponseOK = 1;

class NSOpenPanel final : public NSObject {
public:
    static std::shared_ptr<NSOpenPanel> openPanel();
    static std::shared_ptr<NSOpenPanel> init() { return openPanel(); }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    bool showsResizeIndicator() const { return showsResizeIndicator_; }
    void setShowsResizeIndicator(bool shows) { showsResizeIndicator_ = shows; }
    // True until set.
    bool canChooseFiles() const { return canChooseFiles_; }
    void setCanChooseFiles(bool can) { canChooseFiles_ = can; }
    bool canChooseDirectories() const { return canChooseDirectories_; }
    void setCanChooseDirectories(bool can) { canChooseDirectories_ = can; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool canCreateDirectories() const { return canCreateDirectories_; }
    void setCanCreateDirectories(bool can) { canCreateDirectories_ = can; }
    // Extensions without the dot; empty allows every file.
    const std::vector<std::string>& allowedFileTypes() const { return allowedFileTypes_; }
    void setAllowedFileTypes(std::vector<std::string> types) { allowedFileTypes_ = std::move(types); }

    // Whether the panel lets the user choose this path: its kind, and for a file its extension
    // among the allowed types in any letter case.
    bool allowsPath(const std::string& path) const;

    // Runs the dialog until it closes. OK only when at least one allowed path was chosen.
    NSModalResponse runModal();
    // The chosen URLs, in the dialog's order, after OK.
    const std::vector<std::shared_ptr<NSURL>>& URLs() const { return urls_; }
    // The first chosen URL, or none.
    std::shared_ptr<NSURL> URL() const { return urls_.empty() ? nullptr : urls_.front(); }

private:
    friend class NSObject;
    NSOpenPanel() = default;

    std::string title_;
    bool showsResizeIndicator_ = true;
    bool canChooseFiles_ = true;
    bool canChooseDirectories_ = false;
    bool allowsMultipleSelection_ = false;
    bool canCreateDirectories_ = true;
    std::vector<std::string> allowedFileTypes_;
    std::vector<std::shared_ptr<NSURL>> urls_;
};

namespace zkv {

class OpenPanelPresenter {
public:
    virtual ~OpenPanelPresenter() = default;

    // Shows a dialog set up as `panel` says and returns when it closes: the chosen paths, or
    // none when cancelled.
    virtual std::optional<std::vector<std::string>> run(const NSOpenPanel& panel) = 0;

    static void install(std::unique_ptr<OpenPanelPresenter> presenter);
    static OpenPanelPresenter* installed();
};

} // namespace zkv
