// Delivers named notifications to the observers registered for them.
//
//   NSNotificationCenter::defaultCenter()->addObserverSelectorNameObject(
//       item, "updateSelectionInfo", "selectionObserver", nullptr);
//   NSNotificationCenter::defaultCenter()->postNotificationNameObject("selectionObserver", count);
//
// The observer's operation is found by name in its selector table and called with the
// NSNotification as its argument.
#pragma once

#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSObject.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NSNotificationCenter final : public NSObject {
public:
    static std::shared_ptr<NSNotificationCenter> defaultCenter();
    // A centre of its own, apart from the default one.
    static std::shared_ptr<NSNotificationCenter> init();

    // Registers `observer` for notifications called `name` (any name when empty) posted by
    // `object` (any sender when nil). The centre holds the observer and the sender weakly: the
    // registration ends when the observer goes. May be called from any thread.
    void addObserverSelectorNameObject(const std::shared_ptr<NSObject>& observer, std::string selector,
                                       std::string name, const std::shared_ptr<NSObject>& object);

    // Delivers synchronously on the calling thread, in registration order, to every observer
    // registered before the post began.
    void postNotificationNameObject(std::string name, std::shared_ptr<NSObject> object);
    void postNotification(const std::shared_ptr<NSNotification>& notification);

private:
    friend class NSObject;
    NSNotificationCenter() = default;

    struct Registration {
        std::weak_ptr<NSObject> observer;
        std::string selector;
        std::string name;
        bool anySender;
        std::weak_ptr<NSObject> sender;
    };

    bool matches(const Registration& registration, const NSNotification& notification) const;

    std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};
