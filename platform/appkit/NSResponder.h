// The base of views, windows and view controllers: the chain that events travel along.
#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>

class NSResponder : public NSObject {
public:
    std::shared_ptr<NSResponder> nextResponder() const { return nextResponder_.lock(); }
    void setNextResponder(const std::shared_ptr<NSResponder>& responder) { nextResponder_ = responder; }

    // Sent by the interface-file loader once every object of the file is made and connected.
    virtual void awakeFromNib() {}

private:
    std::weak_ptr<NSResponder> nextResponder_;
};
