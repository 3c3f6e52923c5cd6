/*
 * Tests name-based dispatch on NSObject subclasses: each class builds one static SelectorTable
 * chained to its base class's table, and performSelector and respondsToSelector look names up
 * through that chain. A name listed again lower down replaces the base's entry, a class that lists
 * nothing uses its base's table, and a subclass can list inherited members under new names. An
 * optional argument is handed over only when it has the parameter's class, and arrives as nil
 * otherwise or when missing. An unknown name prints one line in release builds and stops a debug
 * build.
 */
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSObject.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A base with named operations and a subclass that adds its own and replaces one.
class Recorder : public NSObject {
public:
    // Each called method appends its own tag, so a test can check both which override ran and the
    // order of the calls.
    std::vector<std::string> calls;

    void resetView() { calls.push_back("Recorder.resetView"); }
    void baseOnly() { calls.push_back("Recorder.baseOnly"); }

protected:
    // The function-local static builds the table once, on first use; passing NSObject's table as
    // the base lets names Recorder does not list fall through to it.
    const SelectorTable& selectorTable() const override {
        static const SelectorTable table =
            SelectorTable::of<Recorder>(NSObject::selectorTable(), {{"resetView", &Recorder::resetView},
                                                                    {"baseOnly", &Recorder::baseOnly}});
        return table;
    }
};

class Screen : public Recorder {
public:
    // Holds the last argument updateSelectionInfo received, which is nullptr after a call whose
    // argument was missing or of another class.
    std::shared_ptr<NSNumber> received;

    void resetView() { calls.push_back("Screen.resetView"); }
    void updateSelectionInfo(std::shared_ptr<NSNumber> count) {
        received = count;
        calls.push_back("Screen.updateSelectionInfo");
    }

protected:
    // Screen lists resetView again, so its own version replaces Recorder's under that name;
    // baseOnly is not listed here and is found in Recorder's table.
    const SelectorTable& selectorTable() const override {
        static const SelectorTable table = SelectorTable::of<Screen>(
            Recorder::selectorTable(),
            {{"resetView", &Screen::resetView}, {"updateSelectionInfo", &Screen::updateSelectionInfo}});
        return table;
    }
};

// A subclass that gives inherited members names of its own and takes a sender by reference.
class SubScreen final : public Screen {
public:
    std::shared_ptr<NSObject> sender;
    // Takes a const reference to a shared_ptr<NSObject>, so the tables must accept this parameter
    // form as well as a by-value shared_ptr<NSNumber>.
    void takeSender(const std::shared_ptr<NSObject>& from) { sender = from; }

protected:
    // &SubScreen::updateSelectionInfo and &SubScreen::baseOnly name members declared in Screen and
    // Recorder, so "countChanged" and "reset" run that inherited code on the SubScreen object.
    const SelectorTable& selectorTable() const override {
        static const SelectorTable table = SelectorTable::of<SubScreen>(
            Screen::selectorTable(), {{"countChanged", &SubScreen::updateSelectionInfo},
                                      {"reset", &SubScreen::baseOnly},
                                      {"takeSender", &SubScreen::takeSender}});
        return table;
    }
};

// A subclass that names nothing of its own still answers to its base's names.
class PlainScreen final : public Recorder {};

// resetView is found in Screen's own table and baseOnly one table up; PlainScreen does not
// override selectorTable, so it uses Recorder's table unchanged.
TEST(NSObjectTest, PerformsByNameWalkingBaseClasses) {
    auto screen = std::make_shared<Screen>();
    screen->performSelector("resetView");
    screen->performSelector("baseOnly");
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"Screen.resetView", "Recorder.baseOnly"}));

    auto plain = std::make_shared<PlainScreen>();
    plain->performSelector("resetView");
    EXPECT_EQ(plain->calls, (std::vector<std::string>{"Recorder.resetView"}));
}

TEST(NSObjectTest, InheritedMembersUnderNewNamesAndReferenceArguments) {
    auto screen = std::make_shared<SubScreen>();
    auto count = NSNumber::numberWithInteger(5);
    screen->performSelector("countChanged", count);
    screen->performSelector("reset");
    screen->performSelector("resetView"); // two classes up the tables, replaced one class up
    screen->performSelector("takeSender", count);
    EXPECT_EQ(screen->received, count);
    EXPECT_EQ(screen->sender, count);
    // takeSender appends nothing to calls, so three entries are expected, while both received and
    // sender end up holding the same count object.
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"Screen.updateSelectionInfo", "Recorder.baseOnly",
                                                       "Screen.resetView"}));
}

TEST(NSObjectTest, RespondsToOwnAndInheritedNamesOnly) {
    auto screen = std::make_shared<Screen>();
    auto recorder = std::make_shared<Recorder>();
    EXPECT_TRUE(screen->respondsToSelector("baseOnly"));
    EXPECT_TRUE(screen->respondsToSelector("updateSelectionInfo"));
    // A name registered only in a subclass is not visible from an instance of the base class.
    EXPECT_FALSE(recorder->respondsToSelector("updateSelectionInfo"));
    // Lookup is case-sensitive: "resetview" does not match "resetView".
    EXPECT_FALSE(screen->respondsToSelector("resetview"));
    EXPECT_FALSE(std::make_shared<NSObject>()->respondsToSelector("resetView"));
}

TEST(NSObjectTest, PassesTheArgumentAsItsOwnClass) {
    auto screen = std::make_shared<Screen>();
    auto count = NSNumber::numberWithInteger(3);
    screen->performSelector("updateSelectionInfo", count);
    EXPECT_EQ(screen->received, count);

    // An argument of another class arrives as nil, as does a missing one.
    screen->performSelector("updateSelectionInfo", std::make_shared<NSObject>());
    EXPECT_EQ(screen->received, nullptr);
    screen->received = count;
    // received was set to count just before, so nullptr here shows the method still ran and got
    // nil rather than being skipped.
    screen->performSelector("updateSelectionInfo");
    EXPECT_EQ(screen->received, nullptr);
}

TEST(NSObjectTest, AnArgumentGivenToAnOperationWithoutOneIsIgnored) {
    auto screen = std::make_shared<Screen>();
    // The NSNumber is dropped and baseOnly runs exactly once with no argument.
    screen->performSelector("baseOnly", NSNumber::numberWithInteger(1));
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"Recorder.baseOnly"}));
}

#ifdef NDEBUG
// With NDEBUG the unknown name writes exactly this line to stderr and calls nothing.
TEST(NSObjectTest, UnknownNameIsIgnoredWithOneLineInRelease) {
    auto screen = std::make_shared<Screen>();
    testing::internal::CaptureStderr();
    screen->performSelector("noSuchOperation");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unrecognized selector noSuchOperation\n");
    EXPECT_TRUE(screen->calls.empty());
}
#else
// Without NDEBUG an unknown name ends the process, so the check has to run as a death test.
TEST(NSObjectDeathTest, UnknownNameStopsADebugBuild) {
    auto screen = std::make_shared<Screen>();
    EXPECT_DEATH(screen->performSelector("noSuchOperation"), "unrecognized selector");
}
#endif

TEST(NSObjectTest, SharedAsGivesTheObjectsOwnClass) {
    auto screen = std::make_shared<Screen>();
    // sharedAs hands back a shared_ptr of the requested class that compares equal to the original
    // pointer.
    std::shared_ptr<Screen> again = screen->sharedAs<Screen>();
    EXPECT_EQ(again, screen);
}

} // namespace
