/*
 * Checks NSNotificationCenter delivery: observers are called through a selector name they publish
 * in their SelectorTable, in the order they registered, filtered by notification name, where the
 * empty name matches every name, and by sender object. The centre is expected to hold observers
 * weakly, to leave observers added during a post for the next post, to call them on the posting
 * thread, and to take registrations and posts from many threads at once. Listener writes
 * "tag:name" into a log owned by the fixture, and Counter only counts.
 */
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Records what reaches it into a log shared with the test.
class Listener final : public NSObject {
public:
    // log_ is a reference, so the listener must not outlive the vector it was given.
    Listener(std::string tag, std::vector<std::string>& log) : tag_(std::move(tag)), log_(log) {}

    std::shared_ptr<NSNotification> last;
    std::function<void()> onReceive;

    void received(std::shared_ptr<NSNotification> notification) {
        last = notification;
        log_.push_back(tag_ + ":" + notification->name());
        if (onReceive) {
            onReceive();
        }
    }

protected:
    // Extends NSObject's table with the name "received", the string the tests pass when
    // registering.
    const SelectorTable& selectorTable() const override {
        static const SelectorTable table =
            SelectorTable::of<Listener>(NSObject::selectorTable(), {{"received", &Listener::received}});
        return table;
    }

private:
    std::string tag_;
    std::vector<std::string>& log_;
};

class NotificationCenterTest : public testing::Test {
protected:
    std::shared_ptr<Listener> listener(const std::string& tag) {
        return std::make_shared<Listener>(tag, log_);
    }

    std::shared_ptr<NSNotificationCenter> center_ = NSNotificationCenter::init();
    std::vector<std::string> log_;
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderByName) {
    auto a = listener("a");
    auto b = listener("b");
    auto c = listener("c");
    // b registers before a, so b is expected first even though a was made first.
    center_->addObserverSelectorNameObject(b, "received", "selectionObserver", nullptr);
    center_->addObserverSelectorNameObject(a, "received", "selectionObserver", nullptr);
    center_->addObserverSelectorNameObject(c, "received", "deleteItemFromCollection", nullptr);
    // c is registered twice, once for deleteItemFromCollection and once for every name, so it also
    // gets selectionObserver and gets deleteItemFromCollection twice.
    center_->addObserverSelectorNameObject(c, "received", "", nullptr); // every name

    auto count = NSNumber::numberWithInteger(2);
    center_->postNotificationNameObject("selectionObserver", count);
    EXPECT_EQ(log_, (std::vector<std::string>{"b:selectionObserver", "a:selectionObserver",
                                              "c:selectionObserver"}));
    ASSERT_NE(a->last, nullptr);
    EXPECT_EQ(a->last->name(), "selectionObserver");
    // The notification carries the very object posted, compared by pointer.
    EXPECT_EQ(a->last->object(), count);

    log_.clear();
    center_->postNotificationNameObject("deleteItemFromCollection", nullptr);
    EXPECT_EQ(log_, (std::vector<std::string>{"c:deleteItemFromCollection", "c:deleteItemFromCollection"}));
    EXPECT_EQ(c->last->object(), nullptr);
}

TEST_F(NotificationCenterTest, SenderFilterMatchesThatObjectOnly) {
    auto a = listener("a");
    auto item = std::make_shared<NSObject>();
    center_->addObserverSelectorNameObject(a, "received", "convertItemFromCollection", item);
    // Neither another object nor nil matches a registration filtered on item.
    center_->postNotificationNameObject("convertItemFromCollection", std::make_shared<NSObject>());
    center_->postNotificationNameObject("convertItemFromCollection", nullptr);
    EXPECT_TRUE(log_.empty());
    center_->postNotificationNameObject("convertItemFromCollection", item);
    EXPECT_EQ(log_, std::vector<std::string>{"a:convertItemFromCollection"});
}

TEST_F(NotificationCenterTest, AnObserverThatDiesStopsReceiving) {
    auto a = listener("a");
    auto b = listener("b");
    center_->addObserverSelectorNameObject(a, "received", "n", nullptr);
    center_->addObserverSelectorNameObject(b, "received", "n", nullptr);
    // The weak_ptr shows whether anything else still owns a after the reset.
    std::weak_ptr<Listener> watch = a;
    a.reset();
    EXPECT_TRUE(watch.expired()); // the centre does not keep it alive
    center_->postNotificationNameObject("n", nullptr);
    EXPECT_EQ(log_, std::vector<std::string>{"b:n"});
}

TEST_F(NotificationCenterTest, AnObserverRegisteredDuringAPostWaitsForTheNext) {
    auto a = listener("a");
    center_->addObserverSelectorNameObject(a, "received", "n", nullptr);
    auto late = listener("late");
    // This adds late in the middle of a's delivery; the first post must still reach only a.
    a->onReceive = [&] {
        center_->addObserverSelectorNameObject(late, "received", "n", nullptr);
    };
    center_->postNotificationNameObject("n", nullptr);
    EXPECT_EQ(log_, std::vector<std::string>{"a:n"});
    // Clearing onReceive stops late from being added a second time during the next post.
    a->onReceive = nullptr;
    log_.clear();
    center_->postNotificationNameObject("n", nullptr);
    EXPECT_EQ(log_, (std::vector<std::string>{"a:n", "late:n"}));
}

TEST_F(NotificationCenterTest, DeliveryIsOnThePostingThread) {
    std::vector<std::string> log;
    auto a = std::make_shared<Listener>("a", log);
    // Set inside the observer, so comparing it with postedOn shows which thread ran the delivery.
    std::thread::id deliveredOn;
    a->onReceive = [&] {
        deliveredOn = std::this_thread::get_id();
    };
    center_->addObserverSelectorNameObject(a, "received", "n", nullptr);
    std::thread::id postedOn;
    std::thread poster([&] {
        postedOn = std::this_thread::get_id();
        center_->postNotificationNameObject("n", nullptr);
    });
    poster.join();
    EXPECT_EQ(deliveredOn, postedOn);
}

// An observer of its own that counts under concurrent use.
class Counter final : public NSObject {
public:
    // Atomic because in the threaded test the posts reach it from eight threads at once.
    std::atomic<int> count{0};
    void hit(std::shared_ptr<NSNotification>) { ++count; }

protected:
    const SelectorTable& selectorTable() const override {
        static const SelectorTable table =
            SelectorTable::of<Counter>(NSObject::selectorTable(), {{"hit", &Counter::hit}});
        return table;
    }
};

TEST(NotificationCenterThreadsTest, RegistrationAndPostingFromManyThreads) {
    std::shared_ptr<NSNotificationCenter> center = NSNotificationCenter::init();
    auto steady = std::make_shared<Counter>();
    center->addObserverSelectorNameObject(steady, "hit", "n", nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&center] {
            for (int i = 0; i < 200; ++i) {
                // Each counter dies at the end of its iteration, so the centre keeps meeting
                // observers that are gone while other threads post and register.
                auto passing = std::make_shared<Counter>();
                center->addObserverSelectorNameObject(passing, "hit", "n", nullptr);
                center->postNotificationNameObject("n", nullptr);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // steady sees every post exactly once: 8 threads × 200 posts = 1600.
    EXPECT_EQ(steady->count, 8 * 200);
}

TEST(NotificationCenterDefaultTest, DefaultCenterIsOneShared) {
    // The default centre is expected to be the same shared object on every call.
    EXPECT_EQ(NSNotificationCenter::defaultCenter(), NSNotificationCenter::defaultCenter());
}

} // namespace
