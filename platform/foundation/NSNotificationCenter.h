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

#include <atomic>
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

    // Ends every registration of `observer`; safe from the observer's destructor.
    void removeObserver(const NSObject* observer);

    // Delivers synchronously on the calling thread, in registration order, to every observer
    // registered before the post began and not removed before its turn.
    void postNotificationNameObject(std::string name, std::shared_ptr<NSObject> object);
    void postNotification(const std::shared_ptr<NSNotification>& notification);

private:
    friend class NSObject;
    NSNotificationCenter() = default;

    struct Registration {
        const NSObject* identity; // compared only, never followed
        std::weak_ptr<NSObject> observer;
        std::string selector;
        std::string name;
        bool anySender;
        std::weak_ptr<NSObject> sender;
        std::atomic<bool> removed{false};
    };

    bool matches(const Registration& registration, const NSNotification& notification) const;

    std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};
