// The thumbnails screen: the processed photos on a grid, where the user picks the output format,
// deletes photos and starts the conversion.
#pragma once

#include "Core/View/ZKVBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class ZKVThumbsViewController final : public ZKVBaseViewController {
public:
    static std::shared_ptr<ZKVThumbsViewController> init(std::string nibName,
                                                         std::optional<ZKVDataList> images);

private:
    using ZKVBaseViewController::ZKVBaseViewController;
};
