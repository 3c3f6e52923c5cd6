// What one state of the conversion screen shows (its name is spelled Lable): the header and
// description texts, the state button's title and action, and the screen's operations to
// perform, by name and in order, on entering the state.
#pragma once

#include "Core/View/ZKVCircleLabelSets.h"

#include <optional>
#include <string>
#include <vector>

struct ZKVCircleViewLableSet {
    std::string headerText;
    std::string descriptionText;
    std::string buttonTitle;
    std::optional<std::string> buttonAction;
    std::optional<std::vector<std::string>> methodsToPerform;

    // The state's row of the table.
    static ZKVCircleViewLableSet init(ZKVCircleLabelSets set);
};
