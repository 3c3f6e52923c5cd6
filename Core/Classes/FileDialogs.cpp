/*
 * Runs the two open panels modally on the calling thread. The file chooser allows several files of
 * the caller's types and no folders. The folder chooser allows one folder and lets the user create
 * one.
 */
#include "Core/Classes/FileDialogs.h"

#include "platform/appkit/NSOpenPanel.h"

namespace zkv {

std::optional<std::vector<std::shared_ptr<NSURL>>> chooseFiles(const std::vector<std::string>& allowedTypes) {
    std::shared_ptr<NSOpenPanel> panel = NSOpenPanel::init();
    panel->setTitle("Select HEIC files");
    panel->setShowsResizeIndicator(true);
    panel->setCanChooseDirectories(false);
    panel->setCanCreateDirectories(false);
    panel->setAllowsMultipleSelection(true);
    // Only files with these types can be picked; an empty list is passed through as given.
    panel->setAllowedFileTypes(allowedTypes);
    // Any response other than OK counts as cancel.
    if (panel->runModal() != NSModalResponseOK) {
        return std::nullopt;
    }
    return panel->URLs();
}

std::shared_ptr<NSURL> chooseOutputFolder() {
    std::shared_ptr<NSOpenPanel> panel = NSOpenPanel::init();
    // The title speaks of videos, though the folder receives the converted photos.
    panel->setTitle("Select a folder to watch for videos");
    panel->setShowsResizeIndicator(true);
    panel->setCanChooseDirectories(true);
    panel->setCanChooseFiles(false);
    panel->setAllowsMultipleSelection(false);
    panel->setCanCreateDirectories(true);
    if (panel->runModal() != NSModalResponseOK) {
        // Cancel gives a null URL here, whereas chooseFiles gives an empty optional.
        return nullptr;
    }
    return panel->URL();
}

} // namespace zkv
