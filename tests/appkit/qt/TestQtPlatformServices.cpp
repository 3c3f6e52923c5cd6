#include "platform/appkit/qt/QtPlatformServices.h"
#include "platform/dispatch/dispatch.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <QEventLoop>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A main-queue block that runs a nested Qt loop (as a modal dialog or a menu does) keeps the
// queue's turn: the event loop's drain inside it runs nothing until the block returns.
TEST(QtPlatformServicesTest, TheMainQueueStaysSerialThroughANestedEventLoop) {
    std::vector<std::string> ran;
    dispatch_async(dispatch_get_main_queue(), [&] {
        ran.push_back("modal begins");
        // Arrives at an empty queue, so the event loop gets a drain to run.
        dispatch_async(dispatch_get_main_queue(), [&] { ran.push_back("later"); });
        QEventLoop modal;
        // Posted after the drain, so the nested loop has turned through it when this quits.
        QMetaObject::invokeMethod(&modal, &QEventLoop::quit, Qt::QueuedConnection);
        modal.exec();
        ran.push_back("modal ends");
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 5000));
    EXPECT_EQ(ran, (std::vector<std::string>{"modal begins", "modal ends", "later"}));
}

} // namespace
