// The base of views, windows and view controllers: the chain that events travel along.
#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>

class NSEvent;

class NSResponder : public NSObject {
public:
    std::shared_ptr<NSResponder> nextResponder() const { return nextResponder_.lock(); }
    void setNextResponder(const std::shared_ptr<NSResponder>& responder) { nextResponder_ = responder; }

    // Sent by the interface-file loader once every object of the file is made and connected.
    virtual void awakeFromNib() {}

    // Mouse and scroll events; by default each goes on to the next responder.
    virtual void mouseDown(const std::shared_ptr<NSEvent>& event) { forward(&NSResponder::mouseDown, event); }
    virtual void mouseUp(const std::shared_ptr<NSEvent>& event) { forward(&NSResponder::mouseUp, event); }
    virtual void mouseDragged(const std::shared_ptr<NSEvent>& event) {
        forward(&NSResponder::mouseDragged, event);
    }
    virtual void rightMouseDown(const std::shared_ptr<NSEvent>& event) {
        forward(&NSResponder::rightMouseDown, event);
    }
    virtual void rightMouseUp(const std::shared_ptr<NSEvent>& event) {
        forward(&NSResponder::rightMouseUp, event);
    }
    virtual void scrollWheel(const std::shared_ptr<NSEvent>& event) {
        forward(&NSResponder::scrollWheel, event);
    }

private:
    void forward(void (NSResponder::*handler)(const std::shared_ptr<NSEvent>&),
                 const std::shared_ptr<NSEvent>& event) {
        if (std::shared_ptr<NSResponder> next = nextResponder()) {
            ((*next).*handler)(event);
        }
    }

    std::weak_ptr<NSResponder> nextResponder_;
};
