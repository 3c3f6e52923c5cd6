#include "Core/View/ZKVThumbsViewController.h"

std::shared_ptr<ZKVThumbsViewController> ZKVThumbsViewController::init(std::string nibName,
                                                                       std::optional<ZKVDataList> images) {
    auto screen = std::shared_ptr<ZKVThumbsViewController>(new ZKVThumbsViewController(std::move(nibName)));
    screen->setUp(std::move(images), {});
    return screen;
}
