// One message of the notification centre: its name and the object that posted it (or nil).
#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>
#include <string>

class NSNotification final : public NSObject {
public:
    static std::shared_ptr<NSNotification> notificationWithNameObject(std::string name,
                                                                      std::shared_ptr<NSObject> object);

    const std::string& name() const { return name_; }
    const std::shared_ptr<NSObject>& object() const { return object_; }

private:
    friend class NSObject;
    NSNotification(std::string name, std::shared_ptr<NSObject> object)
        : name_(std::move(name)), object_(std::move(object)) {}

    std::string name_;
    std::shared_ptr<NSObject> object_;
};
