#include "Core/Classes/FileDialogs.h"

namespace zkv {

std::optional<std::vector<std::shared_ptr<NSURL>>> chooseFiles(const std::vector<std::string>&) {
    return std::nullopt;
}

std::shared_ptr<NSURL> chooseOutputFolder() {
    return nullptr;
}

} // namespace zkv
