/*
 * Tests the interface-file text format from end to end. NibParser turns indented lines into a tree
 * of objects with properties, keyed children and outlet or action connections. NSNib then
 * instantiates that tree: it makes each object through its class's registered archive initialiser,
 * adds children to their parent, wires connections by id and calls awakeFromNib. The load helper
 * registers the test classes, runs initWithText and then instantiateWithOwnerTopLevelObjects, and
 * collects the top-level objects or the error. Error messages are checked for their line number
 * and for the file name they carry.
 */
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/PlatformServices.h"
#include "platform/appkit/collection/NSCollectionView.h"
#include "platform/appkit/controls/NSBox.h"
#include "platform/appkit/controls/NSPopUpButton.h"
#include "platform/appkit/events/NSMenu.h"
#include "platform/appkit/nib/NSNib.h"
#include "platform/appkit/nib/NibParser.h"
#include "tests/appkit/TestAppKitSupport.h"

#include <gtest/gtest.h>

namespace {

using zkv::test::TestScreenController;

// A view class of the application: counts its awakeFromNib.
class AwakeView final : public NSView {
public:
    // The private constructor is reached through construct, which the friend declaration of
    // NSObject below allows, so the coder's keys are read while the view is built.
    static std::shared_ptr<AwakeView> initWithCoder(const std::shared_ptr<NSCoder>& coder) {
        return construct<AwakeView>(coder);
    }
    // The test expects 1 for both views, so each object made from the file is awakened exactly
    // once.
    void awakeFromNib() override { ++awakened; }
    // This is the setter registered for the outlet named partner. It keeps only a weak pointer, so
    // two views pointing at each other through it do not own each other.
    void setPartner(const std::shared_ptr<NSView>& view) { partner = view; }

    std::string label;
    int awakened = 0;
    std::weak_ptr<NSView> partner;

private:
    friend class NSObject;
    // NSView reads its own keys first as the base class, then label is read from the property of
    // that name in the file.
    explicit AwakeView(const std::shared_ptr<NSCoder>& coder)
        : NSView(coder), label(coder->decodeStringForKey("label")) {}
};

// A view class of an interface file that builds a subview and a sublayer while it is made.
class BadgedView final : public NSView {
public:
    static std::shared_ptr<BadgedView> initWithCoder(const std::shared_ptr<NSCoder>& coder) {
        return construct<BadgedView>(coder);
    }
    // Both are made by default member initialisers, so they already exist when didInit adds them
    // to the view.
    std::shared_ptr<NSView> badge = NSView::initWithFrame(NSMakeRect(0, 0, 8, 8));
    std::shared_ptr<CALayer> ring = CALayer::layer();

private:
    friend class NSObject;
    using NSView::NSView;
    // The base's didInit runs first, then the badge and the ring are added. The test below expects
    // this to happen before the file's children join, so the badge ends up as subview 0.
    void didInit() override {
        NSView::didInit();
        addSubview(badge);
        layer()->addSublayer(ring);
    }
};

// This is called by every load, so each test sees both classes registered. AwakeView maps the
// outlet name partner to its setter, while BadgedView declares no outlets.
void registerAwakeView() {
    zkv::NibClassRegistry::registerClass<AwakeView>("AwakeView", "NSView",
                                                    {{"partner", &AwakeView::setPartner}});
    zkv::NibClassRegistry::registerClass<BadgedView>("BadgedView", "NSView", {});
}

// ok is true only when instantiation succeeds. It stays false when initWithText gives no nib, and
// error then holds that step's message.
struct Loaded {
    bool ok = false;
    std::string error;
    std::vector<std::shared_ptr<NSObject>> objects;
};

// owner defaults to null. Tests of owner outlets pass a controller or the application instead.
// TestScreenController is registered here so that files can name it as a class.
Loaded load(std::string_view text, const std::shared_ptr<NSObject>& owner = nullptr) {
    registerAwakeView();
    TestScreenController::registerOnce();
    Loaded result;
    std::shared_ptr<NSNib> nib = NSNib::initWithText("Sample", text, &result.error);
    if (nib) {
        result.ok = nib->instantiateWithOwnerTopLevelObjects(owner, &result.objects, &result.error);
    }
    return result;
}

// Four spaces indent one level, and "key: Class" opens a keyed child. Two numbers give an NSRect
// of which only the size is checked, and four numbers give a whole rect. Connections read "outlet
// source.name = destination" and "action source = destination.name". Strings take the escapes \"
// and \n.
TEST(NibParser, ReadsObjectsPropertiesAndConnections) {
    std::string error;
    auto document = zkv::NibParser::parse("owner Screen\n"
                                          "NSView root\n"
                                          "    frame = 1 2 3 4\n"
                                          "    NSButton b\n"
                                          "        cell: NSButtonCell\n"
                                          "            title = \"a \\\"b\\\" c\\nd\"\n"
                                          "        size = 5 6\n"
                                          "        on = true\n"
                                          "        width = -2.5\n"
                                          "outlet owner.view = root\n"
                                          "action b = owner.go\n",
                                          error);
    ASSERT_TRUE(document) << error;
    EXPECT_EQ(document->ownerClass, "Screen");
    ASSERT_EQ(document->objects.size(), 1u);
    const zkv::NibObject& root = document->objects[0];
    EXPECT_EQ(root.className, "NSView");
    EXPECT_EQ(root.id, "root");
    // Properties are kept as name and value pairs in file order, so index 0 is the frame.
    EXPECT_TRUE(CGRectEqualToRect(std::get<NSRect>(root.properties[0].second), NSMakeRect(1, 2, 3, 4)));
    const zkv::NibObject& button = root.children.at(0);
    ASSERT_EQ(button.children.size(), 1u);
    EXPECT_EQ(button.children[0].key, "cell");
    EXPECT_EQ(std::get<std::string>(button.children[0].properties[0].second), "a \"b\" c\nd");
    EXPECT_TRUE(CGSizeEqualToSize(std::get<NSRect>(button.properties[0].second).size, CGSizeMake(5, 6)));
    EXPECT_TRUE(std::get<bool>(button.properties[1].second));
    EXPECT_EQ(std::get<double>(button.properties[2].second), -2.5);
    // Connections keep file order: the outlet line comes first and the action line second.
    ASSERT_EQ(document->connections.size(), 2u);
    EXPECT_EQ(document->connections[0].kind, zkv::NibConnection::Kind::outlet);
    EXPECT_EQ(document->connections[0].source, "owner");
    EXPECT_EQ(document->connections[0].name, "view");
    EXPECT_EQ(document->connections[1].kind, zkv::NibConnection::Kind::action);
    EXPECT_EQ(document->connections[1].destination, "owner");
    EXPECT_EQ(document->connections[1].name, "go");
}

// Each message must name the line, counted from 1. A tab indent, a bad value, an unclosed or
// wrongly escaped string, extra words, a hyphen in an id, and connection names with too few or too
// many dots are all refused.
TEST(NibParser, RefusesMalformedLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"NSView v\n\tframe = 0 0 1 1\n", "line 2: indent with spaces"},
        {"frame = 0 0 1 1\n", "line 1: a property outside any object"},
        {"NSView v\n    frame = 0 0 1\n", "line 2: cannot read the property"},
        {"NSView v\n    title = \"open\n", "line 2: cannot read the property"},
        {"NSView v\n    title = \"bad \\q escape\"\n", "line 2: cannot read the property"},
        {"cell: NSCell\n", "line 1: a keyed object needs a parent"},
        {"NSView v w x\n", "line 1: cannot read"},
        {"NSView v-1\n", "line 1: cannot read"},
        {"outlet owner = v\n", "line 1: bad names"},
        {"outlet owner.view v\n", "line 1: a connection reads"},
        {"outlet owner.view.x = v\n", "line 1: bad names"},
        {"action v = owner\n", "line 1: bad names"},
        {"owner\n", "line 1: the owner line"},
    };
    // Only a substring of the message is compared, so a message may carry more detail than the
    // expected text.
    for (const Case& each : cases) {
        std::string error;
        EXPECT_FALSE(zkv::NibParser::parse(each.text, error)) << each.text;
        EXPECT_NE(error.find(each.expected), std::string::npos) << each.text << " gave: " << error;
    }
}

// TestScreen is read from the test bundle. Subviews come in file order, which is back to front, so
// subviews()[0] is the title.
TEST(NSNib, MakesViewsBackToFrontAndConnectsOutletsAndActions) {
    auto owner = TestScreenController::init("TestScreen");
    auto nib = NSNib::initWithNibNamedBundle("TestScreen", zkv::test::testBundle());
    ASSERT_TRUE(nib);
    std::vector<std::shared_ptr<NSObject>> objects;
    std::string error;
    ASSERT_TRUE(nib->instantiateWithOwnerTopLevelObjects(owner, &objects, &error)) << error;
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_TRUE(owner->isViewLoaded());
    std::shared_ptr<NSView> root = owner->view();
    EXPECT_EQ(objects[0], root);
    EXPECT_TRUE(CGRectEqualToRect(root->frame(), NSMakeRect(0, 0, 300, 200)));
    ASSERT_EQ(root->subviews().size(), 3u);
    EXPECT_EQ(root->subviews()[0], owner->title());
    EXPECT_EQ(root->subviews()[1], owner->go());
    EXPECT_EQ(owner->title()->stringValue(), "Three \"quoted\" words");
    EXPECT_EQ(owner->title()->alignment(), NSTextAlignmentCenter);
    EXPECT_EQ(owner->go()->title(), "Go");
    EXPECT_EQ(owner->go()->bezelStyle(), NSBezelStyleTexturedRounded);
    auto formats = std::dynamic_pointer_cast<NSPopUpButton>(root->subviews()[2]);
    ASSERT_TRUE(formats);
    EXPECT_EQ(formats->itemTitles(), (std::vector<std::string>{"JPEG", "PNG"}));
    EXPECT_EQ(formats->titleOfSelectedItem(), "JPEG");

    // The action reaches the owner by name, with the button as sender.
    owner->go()->performClick(nullptr);
    // senders records each action call that reaches the owner. One click must give exactly one
    // entry.
    ASSERT_EQ(owner->senders.size(), 1u);
    EXPECT_EQ(owner->senders[0], owner->go());
}

// Installing NSNib's view-controller loader as the nib loader lets the controller's view() load
// the file named at init. The Scope keeps those services installed only while the installed
// variable lives.
TEST(NSNib, ViewControllersLoadTheirViewFromTheFileOfTheirNibName) {
    zkv::PlatformServices services;
    services.nibLoader = NSNib::viewControllerLoader();
    zkv::PlatformServices::Scope installed(std::move(services));
    auto owner = TestScreenController::init("TestScreen");
    ASSERT_TRUE(owner->view());
    EXPECT_EQ(owner->view()->subviews().size(), 3u);
    EXPECT_TRUE(owner->title());
}

TEST(NSNib, AControllerKeepsTheOtherTopLevelObjectsOfItsFile) {
    zkv::PlatformServices services;
    services.nibLoader = NSNib::viewControllerLoader();
    zkv::PlatformServices::Scope installed(std::move(services));
    // TestScreenWithSpare has another top-level button besides the view. It must stay alive after
    // loading because the controller's go outlet is weak.
    auto owner = TestScreenController::init("TestScreenWithSpare");
    ASSERT_TRUE(owner->view());
    // Only the controller holds the spare button; its weak outlet still reaches it.
    ASSERT_TRUE(owner->go());
    EXPECT_EQ(owner->go()->title(), "Spare");
}

// A keyed child becomes a value in its parent's archive (the cell, the layout) rather than a child
// object. Plain children join their parent, here as items of a menu. An unkeyed NSMenu under an
// item becomes that item's submenu.
TEST(NSNib, KeyedObjectsBecomeArchiveValuesAndChildrenJoinTheirParent) {
    Loaded loaded = load("NSButton b\n"
                         "    frame = 0 0 80 30\n"
                         "    cell: NSButtonCell\n"
                         "        title = \"From the cell\"\n"
                         "        bezelStyle = 8\n"
                         "NSCollectionView grid\n"
                         "    selectable = true\n"
                         "    collectionViewLayout: NSCollectionViewFlowLayout\n"
                         "        itemSize = 120 140\n"
                         "        sectionInset = 1 2 3 4\n"
                         "NSMenu menu\n"
                         "    NSMenuItem\n"
                         "        title = \"Open\"\n"
                         "    NSMenuItem\n"
                         "        separator = true\n"
                         "    NSMenuItem more\n"
                         "        title = \"More\"\n"
                         "        NSMenu\n"
                         "            NSMenuItem\n"
                         "                title = \"Inner\"\n");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_EQ(loaded.objects.size(), 3u);
    auto button = std::dynamic_pointer_cast<NSButton>(loaded.objects[0]);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "From the cell");
    EXPECT_EQ(button->bezelStyle(), NSBezelStyleTexturedSquare);
    // The cell made from the archive points back to the button as its control view.
    EXPECT_EQ(button->cell()->controlView(), button);
    auto grid = std::dynamic_pointer_cast<NSCollectionView>(loaded.objects[1]);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isSelectable());
    EXPECT_TRUE(CGSizeEqualToSize(grid->collectionViewLayout()->itemSize(), CGSizeMake(120, 140)));
    // Only left is checked. With the four numbers 1 2 3 4 in the file, it must come out as 2.
    EXPECT_EQ(grid->collectionViewLayout()->sectionInset().left, 2);
    auto menu = std::dynamic_pointer_cast<NSMenu>(loaded.objects[2]);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->numberOfItems(), 3u);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), "Open");
    EXPECT_TRUE(menu->itemAtIndex(1)->isSeparatorItem());
    ASSERT_TRUE(menu->itemAtIndex(2)->submenu());
    EXPECT_EQ(menu->itemAtIndex(2)->submenu()->itemAtIndex(0)->title(), "Inner");
}

// Both views are made by AwakeView::initWithCoder and awakened once each. Outlets in both
// directions are wired even though b is a child of a rather than a top-level object.
TEST(NSNib, ApplicationClassesAreMadeThroughTheirArchiveInitialiserAndAwakened) {
    Loaded loaded = load("AwakeView a\n"
                         "    label = \"first\"\n"
                         "    AwakeView b\n"
                         "outlet a.partner = b\n"
                         "outlet b.partner = a\n");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    auto a = std::dynamic_pointer_cast<AwakeView>(loaded.objects.at(0));
    ASSERT_TRUE(a);
    // b is not among the top-level objects, so it is reached as a's first subview.
    auto b = std::dynamic_pointer_cast<AwakeView>(a->subviews().at(0));
    EXPECT_EQ(a->label, "first");
    EXPECT_EQ(a->awakened, 1);
    EXPECT_EQ(b->awakened, 1);
    EXPECT_EQ(a->partner.lock(), b);
    EXPECT_EQ(b->partner.lock(), a);
}

TEST(NSNib, AViewClassBuildsItsOwnSubviewsBeforeTheFilesChildren) {
    Loaded loaded = load("BadgedView a\n"
                         "    frame = 0 0 50 50\n"
                         "    wantsLayer = true\n"
                         "    NSView child\n");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    auto view = std::dynamic_pointer_cast<BadgedView>(loaded.objects.at(0));
    ASSERT_TRUE(view);
    // There are two subviews: the badge from didInit first, then the file's child.
    ASSERT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(view->subviews()[0], view->badge);
    EXPECT_TRUE(CGRectEqualToRect(view->frame(), NSMakeRect(0, 0, 50, 50)));
    // The file's wantsLayer gives the view a layer, and the ring added in didInit must be a
    // sublayer of that same layer once loading ends.
    ASSERT_NE(view->layer(), nullptr);
    EXPECT_EQ(view->ring->superlayer(), view->layer());
}

// The application's delegate as the main interface file makes it.
class Delegate final : public NSObject, public NSApplicationDelegate {
public:
    // There is no archive to read, so the coder is ignored and a fresh delegate is returned.
    static std::shared_ptr<Delegate> initWithCoder(const std::shared_ptr<NSCoder>&) {
        return std::make_shared<Delegate>();
    }
};

// With the shared application as owner, the owner's outlets set its delegate and the main menu.
// Both are cleared at the end because the application and the main menu outlive this test.
TEST(NSNib, TheMainInterfaceFileSetsTheApplicationsDelegateAndMenu) {
    zkv::NibClassRegistry::registerClass<Delegate>("TestDelegate", "", {});
    std::shared_ptr<NSApplication> application = NSApplication::sharedApplication();
    Loaded loaded = load("owner NSApplication\n"
                         "TestDelegate delegate\n"
                         "NSMenu menu\n"
                         "    NSMenuItem\n"
                         "        title = \"File\"\n"
                         "        NSMenu\n"
                         "            NSMenuItem\n"
                         "                title = \"Quit\"\n"
                         "                keyEquivalent = \"q\"\n"
                         "outlet owner.delegate = delegate\n"
                         "outlet owner.mainMenu = menu\n",
                         application);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(std::dynamic_pointer_cast<NSObject>(application->delegate()), loaded.objects.at(0));
    // The main menu is read back through NSMenu's static accessor after the owner's mainMenu
    // outlet set it.
    ASSERT_EQ(NSMenu::mainMenu(), loaded.objects.at(1));
    EXPECT_EQ(NSMenu::mainMenu()->itemAtIndex(0)->submenu()->itemAtIndex(0)->keyEquivalent(), "q");
    application->setDelegate(nullptr);
    NSMenu::setMainMenu(nullptr);
}

// The action "quit = owner.terminate" sends the item's action to the application. The terminate
// handler lets the test count the call, and it is cleared again before the check.
TEST(NSNib, AMenuItemOfTheMainInterfaceFileQuitsTheApplication) {
    std::shared_ptr<NSApplication> application = NSApplication::sharedApplication();
    Loaded loaded = load("owner NSApplication\n"
                         "NSMenu menu\n"
                         "    NSMenuItem quit\n"
                         "        title = \"Quit\"\n"
                         "action quit = owner.terminate\n",
                         application);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    auto menu = std::dynamic_pointer_cast<NSMenu>(loaded.objects.at(0));
    ASSERT_NE(menu, nullptr);
    int quits = 0;
    NSApplication::setTerminateHandler([&quits] { ++quits; });
    EXPECT_TRUE(menu->isItemEnabled(*menu->itemAtIndex(0)));
    menu->performActionForItemAtIndex(0);
    NSApplication::setTerminateHandler(nullptr);
    EXPECT_EQ(quits, 1);
}

// Every case must fail with the expected text and with the file's name, written as interface file
// "Sample". Only files that declare TestScreenController as the owner class get the controller
// passed as owner.
TEST(NSNib, FailuresNameWhatIsWrong) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"NSView v\n    ZKVMissingView w\n", "line 2: unknown class \"ZKVMissingView\""},
        {"NSView v\noutlet v.colView = v\n", "line 2: no outlet \"colView\" on class \"NSView\""},
        {"owner TestScreenController\nNSView v\noutlet owner.missingOutlet = v\n",
         "no outlet \"missingOutlet\" on class \"TestScreenController\""},
        {"owner TestScreenController\nNSView v\noutlet owner.go = v\n",
         "the outlet \"go\" of \"TestScreenController\" cannot hold a \"NSView\""},
        {"NSView v\noutlet v.partner = nobody\n", "no object with the id \"nobody\""},
        {"NSView v\nNSView v\n", "line 2: the id \"v\" is used twice"},
        {"NSView v\n    NSMenu m\n", "\"NSMenu\" cannot be a child of \"NSView\""},
        {"owner TestScreenController\nNSButton b\naction b = owner.noSuchAction\n",
         "has no action \"noSuchAction\""},
        {"NSView v\naction v = v.frame\n", "has no action"},
        {"TestScreenController t\n", "class \"TestScreenController\" is not made from interface files"},
        {"NSButton b\n    cell: NSMenu\n", "class \"NSButton\" refused its archive"},
        {"NSView v\noutlet owner.view = v\n", "no object with the id \"owner\""},
    };
    auto owner = TestScreenController::init("none");
    for (const Case& each : cases) {
        // The last case names owner without an owner line and without an owner passed, so owner is
        // looked up as an ordinary id and is not found.
        bool usesOwner =
            std::string_view(each.text).find("owner TestScreenController") != std::string_view::npos;
        Loaded loaded = load(each.text, usesOwner ? owner : nullptr);
        EXPECT_FALSE(loaded.ok) << each.text;
        EXPECT_NE(loaded.error.find(each.expected), std::string::npos)
            << each.text << " gave: " << loaded.error;
        EXPECT_NE(loaded.error.find("interface file \"Sample\""), std::string::npos) << loaded.error;
    }
}

// Here an owner is passed but the file declares no owner class, so an outlet on owner is refused
// with its own message rather than being treated as an unknown id.
TEST(NSNib, OwnerOutletsNeedTheOwnersClassDeclared) {
    auto owner = TestScreenController::init("none");
    Loaded loaded = load("NSView v\noutlet owner.view = v\n", owner);
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find("the owner's class is not declared"), std::string::npos) << loaded.error;
}

TEST(NSNib, AMissingFileIsNamed) {
    std::string error;
    // The message names the file as it was asked for.
    EXPECT_FALSE(NSNib::initWithNibNamedBundle("ZKVNoSuchView", zkv::test::testBundle(), &error));
    EXPECT_NE(error.find("interface file \"ZKVNoSuchView\" not found"), std::string::npos) << error;
    // A name cannot climb out of the bundle's folder.
    EXPECT_FALSE(NSNib::initWithNibNamedBundle("../nibs/TestScreen", zkv::test::testBundle(), &error));
}

// Lookup goes by both name and type: TestScreen exists as a nib, but not as a png. bundleWithPath
// gives nothing for a folder that does not exist.
TEST(NSBundle, FindsResourcesByNameAndType) {
    std::shared_ptr<NSBundle> bundle = zkv::test::testBundle();
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->pathForResourceOfType("TestScreen", "nib").empty());
    EXPECT_TRUE(bundle->pathForResourceOfType("TestScreen", "png").empty());
    EXPECT_FALSE(bundle->imageForResource("missing"));
    EXPECT_FALSE(NSBundle::bundleWithPath("/no/such/folder"));
    // The main bundle is found once, beside the executable or above it.
    EXPECT_FALSE(NSBundle::mainBundle()->resourcePath().empty());
    EXPECT_EQ(NSBundle::mainBundle(), NSBundle::mainBundle());
}

} // namespace
