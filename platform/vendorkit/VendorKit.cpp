/*
 * Both launch messages ignore their arguments and only pass their selector names to the listener,
 * if one is set. The listener lives in a function-local static, and setting another replaces it.
 */
#include "platform/vendorkit/VendorKit.h"

namespace {

VendorKit::Listener& listener() {
    static VendorKit::Listener shared;
    return shared;
}

void heard(std::string_view message) {
    if (listener()) {
        listener()(message);
    }
}

} // namespace

void VendorKit::sendTrackingReportDelegate(const std::shared_ptr<NSObject>&,
                                           const std::shared_ptr<NSObject>&) {
    heard("sendTrackingReport:delegate:");
}

void VendorKit::setupIssuesControllerReportingUnhandledIssues(const std::shared_ptr<NSObject>&, bool) {
    heard("setupIssuesController:reportingUnhandledIssues:");
}

void VendorKit::setListener(Listener newListener) {
    listener() = std::move(newListener);
}
