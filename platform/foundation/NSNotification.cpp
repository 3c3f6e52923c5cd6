/*
 * Builds the notification through construct, so it is held by a shared_ptr before anyone gets it.
 */
#include "platform/foundation/NSNotification.h"

std::shared_ptr<NSNotification> NSNotification::notificationWithNameObject(std::string name,
                                                                           std::shared_ptr<NSObject> object) {
    return construct<NSNotification>(std::move(name), std::move(object));
}
