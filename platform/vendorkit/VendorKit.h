// The vendor framework's two launch messages: a usage report and an issue reporter. This product
// has no server for either, so the framework accepts them, sends nothing anywhere and stores
// nothing. A listener may hear the message names (tests check the order the application sends).
#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <string_view>

class VendorKit final {
public:
    VendorKit() = delete;

    using Listener = std::function<void(std::string_view message)>;

    // +[VendorKit sendTrackingReport:delegate:]
    static void sendTrackingReportDelegate(const std::shared_ptr<NSObject>& report,
                                           const std::shared_ptr<NSObject>& delegate);
    // +[VendorKit setupIssuesController:reportingUnhandledIssues:]
    static void setupIssuesControllerReportingUnhandledIssues(const std::shared_ptr<NSObject>& controller,
                                                              bool reportingUnhandledIssues);

    // Main thread only; none stops listening.
    static void setListener(Listener listener);
};
