/*
 * Registrations are appended under the mutex and pruned once their observer has expired; a post
 * copies the list under the lock, then delivers outside it, testing each entry with matches and
 * calling the observer's selector by name.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>

std::shared_ptr<NSNotificationCenter> NSNotificationCenter::defaultCenter() {
    // A function-local static, made once on the first call even when several threads reach it
    // together.
    static const auto center = construct<NSNotificationCenter>();
    return center;
}

std::shared_ptr<NSNotificationCenter> NSNotificationCenter::init() {
    return construct<NSNotificationCenter>();
}

void NSNotificationCenter::addObserverSelectorNameObject(const std::shared_ptr<NSObject>& observer,
                                                         std::string selector, std::string name,
                                                         const std::shared_ptr<NSObject>& object) {
    if (observer == nullptr) {
        return;
    }
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->selector = std::move(selector);
    registration->name = std::move(name);
    // Kept apart from the weak sender, so a registration for a sender that has since gone is not
    // taken for one that accepts any sender.
    registration->anySender = object == nullptr;
    registration->sender = object;
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(registration));
}

void NSNotificationCenter::postNotificationNameObject(std::string name, std::shared_ptr<NSObject> object) {
    postNotification(NSNotification::notificationWithNameObject(std::move(name), std::move(object)));
}

void NSNotificationCenter::postNotification(const std::shared_ptr<NSNotification>& notification) {
    // The copy holds its own shared_ptrs, so registrations removed during delivery stay valid
    // until the loop ends.
    std::vector<std::shared_ptr<Registration>> snapshot;
    {
        std::lock_guard lock(mutex_);
        // Registrations whose observer has gone end here.
        std::erase_if(registrations_, [](const std::shared_ptr<Registration>& registration) {
            return registration->observer.expired();
        });
        snapshot = registrations_;
    }
    // Delivered without the lock, so that observers may register and post themselves.
    for (const std::shared_ptr<Registration>& registration : snapshot) {
        if (!matches(*registration, *notification)) {
            continue;
        }
        // The observer may have gone since the snapshot was taken; that entry is then skipped.
        if (std::shared_ptr<NSObject> observer = registration->observer.lock()) {
            observer->performSelector(registration->selector, notification);
        }
    }
}

bool NSNotificationCenter::matches(const Registration& registration,
                                   const NSNotification& notification) const {
    if (!registration.name.empty() && registration.name != notification.name()) {
        return false;
    }
    if (registration.anySender) {
        return true;
    }
    std::shared_ptr<NSObject> sender = registration.sender.lock();
    // Compares the identity of the objects, not their equality; an expired sender never matches.
    return sender != nullptr && sender == notification.object();
}
