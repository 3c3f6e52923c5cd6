/*
 * Holds the single process-wide menu presenter in a function-local static. Installing replaces and
 * destroys the previous presenter, and installed() hands out a non-owning pointer that is null
 * when none is set.
 */
#include "platform/appkit/events/MenuPresenter.h"

namespace zkv {

namespace {

std::unique_ptr<MenuPresenter>& presenter() {
    static std::unique_ptr<MenuPresenter> installed;
    return installed;
}

} // namespace

void MenuPresenter::install(std::unique_ptr<MenuPresenter> replacement) {
    presenter() = std::move(replacement);
}

MenuPresenter* MenuPresenter::installed() {
    return presenter().get();
}

} // namespace zkv
