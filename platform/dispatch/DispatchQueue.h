// What every queue does: take a block to run later.
#pragma once

#include "platform/dispatch/dispatch.h"

struct dispatch_queue_s {
    virtual ~dispatch_queue_s() = default;
    virtual void async(dispatch_block_t block) = 0;
    // Serial queues run one block after another; concurrent ones may run many at once.
    virtual bool isSerial() const = 0;
};
