// The application's two modal open dialogs: photo files to take in, and the output folder.
#pragma once

#include "platform/foundation/NSURL.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zkv {

// Both run modally and return when the dialog closes.
// The chosen files in the dialog's order; none when the user cancels.
std::optional<std::vector<std::shared_ptr<NSURL>>> chooseFiles(const std::vector<std::string>& allowedTypes);
// The chosen folder; none when the user cancels.
std::shared_ptr<NSURL> chooseOutputFolder();

} // namespace zkv
