// What the drop target tells the screen under it: the files of an accepted drop, and whether a
// drag hovers over it (true on entering; false on leaving or dropping, so the calls alternate).
#pragma once

#include "platform/foundation/NSURL.h"

#include <memory>
#include <vector>

class ZKVDropAreaDelegate {
public:
    virtual ~ZKVDropAreaDelegate() = default;

    virtual void filesDropped(const std::vector<std::shared_ptr<NSURL>>& urls) = 0;
    virtual void hoverChanged(bool isHovering) = 0;
};
