/*
 * Checks how WindowEventRouter delivers mouse events and drags. A press goes to the frontmost view
 * under the point and climbs superviews until one handles it, and a collection item handles its
 * view's events ahead of that view's superview. Drags reach the NSDraggingDestination views
 * registered for a pasteboard type. Catcher, PressItem and DropArea all append to the log of one
 * Window fixture, so each test compares the whole ordered log. Drags are driven through dragMoved,
 * dragLeft and drop on pasteboards built by files(), and the last test checks NSPasteboard's
 * file-name and URL conversion directly.
 */
#include "platform/appkit/collection/NSCollectionViewItem.h"
#include "platform/appkit/events/WindowEventRouter.h"
#include "tests/appkit/TestAppKitSupport.h"

#include <gtest/gtest.h>

namespace {

// A view that logs the mouse events it takes; unlogged kinds go on up the chain.
class Catcher : public NSView {
public:
    // The constructor is protected, so creation goes through construct<> with NSObject as friend.
    // The log is held by reference and must outlive the view.
    static std::shared_ptr<Catcher> make(std::string name, NSRect frame, std::vector<std::string>& log) {
        return construct<Catcher>(std::move(name), frame, log);
    }
    void mouseDown(const std::shared_ptr<NSEvent>& event) override { note("down", event); }
    void mouseUp(const std::shared_ptr<NSEvent>& event) override { note("up", event); }
    void mouseDragged(const std::shared_ptr<NSEvent>& event) override { note("dragged", event); }
    void rightMouseDown(const std::shared_ptr<NSEvent>& event) override { note("right", event); }

protected:
    friend class NSObject;
    Catcher(std::string name, NSRect frame, std::vector<std::string>& log)
        : NSView(frame), name_(std::move(name)), log_(log) {}

private:
    // " control" is appended when the control modifier is set, so tests can see that the press's
    // flags arrive intact.
    void note(const char* what, const std::shared_ptr<NSEvent>& event) {
        log_.push_back(name_ + " " + what +
                       ((event->modifierFlags() & NSEventModifierFlagControl) ? " control" : ""));
    }
    std::string name_;
    std::vector<std::string>& log_;
};

// An item that takes right presses itself and leaves the rest to the grid, as thumbnails do.
class PressItem final : public NSCollectionViewItem {
public:
    static std::shared_ptr<PressItem> make(std::vector<std::string>& log) {
        return construct<PressItem>(log);
    }
    // Only right presses are overridden; left presses on the item's view fall through to the
    // view's superview.
    void rightMouseDown(const std::shared_ptr<NSEvent>&) override { log_.push_back("item right"); }

private:
    friend class NSObject;
    explicit PressItem(std::vector<std::string>& log)
        : NSCollectionViewItem(std::nullopt, nullptr), log_(log) {}
    std::vector<std::string>& log_;
};

// The drop area of the conversion screen, reduced to what a drag destination decides.
class DropArea final : public NSView, public NSDraggingDestination {
public:
    static std::shared_ptr<DropArea> make(NSRect frame, std::vector<std::string>& log) {
        auto area = construct<DropArea>(frame, log);
        // Registering again replaces this set: the later test registers only a string type, and
        // then a file drag is not taken.
        area->registerForDraggedTypes({kUTTypeURL, kUTTypeItem});
        return area;
    }
    NSDragOperation draggingEntered(const std::shared_ptr<NSDraggingInfo>& info) override {
        auto names = info->draggingPasteboard()->propertyListForType(NSFilenamesPboardType);
        log_.push_back("entered");
        // The drag is offered copy only when the pasteboard yields at least one file name; a
        // missing or empty list gives none.
        return names && !names->empty() ? NSDragOperationCopy : NSDragOperationNone;
    }
    void draggingExited(const std::shared_ptr<NSDraggingInfo>&) override { log_.push_back("exited"); }
    bool performDragOperation(const std::shared_ptr<NSDraggingInfo>& info) override {
        std::string paths = "perform";
        // The URLs' paths are appended in pasteboard order, with percent escapes decoded, so
        // "a%20b.heic" logs as "a b.heic". With no URLs the entry is just "perform", and the drop
        // still reports success.
        auto urls = info->draggingPasteboard()->readObjectsForClassesOptions({"NSURL"}, {});
        for (const auto& object : urls.value_or(std::vector<std::shared_ptr<NSObject>>())) {
            paths += " " + std::static_pointer_cast<NSURL>(object)->path();
        }
        log_.push_back(paths);
        return true;
    }
    void draggingEnded(const std::shared_ptr<NSDraggingInfo>&) override { log_.push_back("ended"); }

private:
    friend class NSObject;
    DropArea(NSRect frame, std::vector<std::string>& log) : NSView(frame), log_(log) {}
    std::vector<std::string>& log_;
};

struct Window {
    std::vector<std::string> log;
    std::shared_ptr<NSWindow> window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 400, 300), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    // router is declared after window, so it is built from an existing window.
    zkv::WindowEventRouter router{window};

    void send(NSEventType type, NSPoint point, NSEventModifierFlags flags = 0) {
        router.sendEvent(NSEvent::mouseEvent(type, point, flags, window, 1));
    }
};

// The press at (20,15) lands on the label, which takes no mouse events, so it climbs to back,
// carrying the control flag. The drag and the release at (390,290) also go to back, the view that
// took the press. The right press at (250,50) lands on plain and climbs to back too.
TEST(WindowEventRouter, PressesGoToTheFrontViewAndUpTheChainWhenUnhandled) {
    Window ui;
    auto back = Catcher::make("back", NSMakeRect(0, 0, 400, 300), ui.log);
    auto label = NSTextField::initWithFrame(NSMakeRect(10, 10, 100, 20));
    auto plain = NSView::initWithFrame(NSMakeRect(200, 10, 100, 100));
    ui.window->contentView()->addSubview(back);
    back->addSubview(label);
    back->addSubview(plain);
    ui.send(NSEventTypeLeftMouseDown, NSMakePoint(20, 15), NSEventModifierFlagControl);
    ui.send(NSEventTypeLeftMouseDragged, NSMakePoint(250, 50));
    // The release goes to the view that took the press, wherever it happens.
    ui.send(NSEventTypeLeftMouseUp, NSMakePoint(390, 290));
    ui.send(NSEventTypeRightMouseDown, NSMakePoint(250, 50));
    EXPECT_EQ(ui.log,
              (std::vector<std::string>{"back down control", "back dragged", "back up", "back right"}));
}

// (60,55) falls inside the item's view (50,50,100,100), on its name field. The item takes the
// right press, while the left press passes over it to the grid. The right press at (300,250)
// misses the item and goes to the grid directly.
TEST(WindowEventRouter, AnItemSeesItsViewsEventsBeforeItsSuperview) {
    Window ui;
    auto grid = Catcher::make("grid", NSMakeRect(0, 0, 400, 300), ui.log);
    auto item = PressItem::make(ui.log);
    item->setView(NSView::initWithFrame(NSMakeRect(50, 50, 100, 100)));
    auto name = NSTextField::initWithFrame(NSMakeRect(0, 0, 100, 20));
    item->view()->addSubview(name);
    ui.window->contentView()->addSubview(grid);
    grid->addSubview(item->view());
    ui.send(NSEventTypeRightMouseDown, NSMakePoint(60, 55));
    ui.send(NSEventTypeLeftMouseDown, NSMakePoint(60, 55));
    ui.send(NSEventTypeRightMouseDown, NSMakePoint(300, 250));
    EXPECT_EQ(ui.log, (std::vector<std::string>{"item right", "grid down", "grid right"}));
}

// Builds a drag pasteboard from URI strings, with an empty text part.
std::shared_ptr<NSPasteboard> files(std::vector<std::string> uris) {
    return NSPasteboard::dragPasteboard(std::move(uris), "");
}

// Entering over inner, which takes no drags, reaches area. Moving within area logs no second
// "entered", and dragLeft logs "exited" then "ended". A drop after entering logs perform, with
// both paths in order, then "ended".
TEST(WindowEventRouter, AFileDragEntersAndLeavesOrIsDroppedWithItsPathsInOrder) {
    Window ui;
    auto area = DropArea::make(NSMakeRect(0, 0, 400, 300), ui.log);
    auto inner = NSView::initWithFrame(NSMakeRect(10, 10, 50, 50));
    ui.window->contentView()->addSubview(area);
    area->addSubview(inner);
    auto drag = files({"file:///photos/IMG_0002.HEIC", "file:///photos/a%20b.heic"});
    EXPECT_EQ(ui.router.dragMoved(drag, NSMakePoint(20, 20), NSDragOperationEvery), NSDragOperationCopy);
    EXPECT_EQ(ui.router.dragMoved(drag, NSMakePoint(200, 200), NSDragOperationEvery), NSDragOperationCopy);
    ui.router.dragLeft();
    EXPECT_EQ(ui.log, (std::vector<std::string>{"entered", "exited", "ended"}));

    ui.log.clear();
    ui.router.dragMoved(drag, NSMakePoint(20, 20), NSDragOperationEvery);
    EXPECT_TRUE(ui.router.drop(drag, NSMakePoint(20, 20), NSDragOperationEvery));
    EXPECT_EQ(ui.log, (std::vector<std::string>{"entered", "perform /photos/IMG_0002.HEIC /photos/a b.heic",
                                                "ended"}));
}

// The area is still entered, since an empty-file pasteboard still has the item type.
// draggingEntered offers none, so the drop returns false and logs "exited" and "ended" rather than
// perform.
TEST(WindowEventRouter, ADragWithoutFilesIsOfferedNothingAndNotDropped) {
    Window ui;
    ui.window->contentView()->addSubview(DropArea::make(NSMakeRect(0, 0, 400, 300), ui.log));
    auto text = NSPasteboard::dragPasteboard({}, "some words");
    EXPECT_EQ(ui.router.dragMoved(text, NSMakePoint(20, 20), NSDragOperationEvery), NSDragOperationNone);
    EXPECT_FALSE(ui.router.drop(text, NSMakePoint(20, 20), NSDragOperationEvery));
    EXPECT_EQ(ui.log, (std::vector<std::string>{"entered", "exited", "ended"}));
}

// With only a string type registered, the file drag is offered nothing and nothing is logged.
TEST(WindowEventRouter, OnlyViewsRegisteredForADraggedTypeTakeTheDrag) {
    Window ui;
    auto area = DropArea::make(NSMakeRect(0, 0, 200, 300), ui.log);
    area->registerForDraggedTypes({NSPasteboardTypeString});
    ui.window->contentView()->addSubview(area);
    auto drag = files({"file:///a.heic"});
    EXPECT_EQ(ui.router.dragMoved(drag, NSMakePoint(20, 20), NSDragOperationEvery), NSDragOperationNone);
    EXPECT_TRUE(ui.log.empty());
    // A source that allows no copy gets none.
    area->registerForDraggedTypes({kUTTypeURL});
    // The area now takes the drag and logs "entered", but its copy is not among the source's
    // allowed operations, so the result is none.
    EXPECT_EQ(ui.router.dragMoved(drag, NSMakePoint(20, 20), NSDragOperationMove), NSDragOperationNone);
    // Moving off the view ends the drag there.
    ui.router.dragMoved(drag, NSMakePoint(300, 20), NSDragOperationEvery);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"entered", "exited", "ended"}));
}

// The artwork and its subview take no drags, so the drag passes through them to the area behind.
// (300,5) lies below the artwork, which starts at y=15, and is directly over the area; the whole
// sequence logs a single "entered".
TEST(WindowEventRouter, ADropTargetUnderViewsThatTakeNoDragsStillGetsTheDrag) {
    Window ui;
    auto area = DropArea::make(NSMakeRect(0, 0, 400, 300), ui.log);
    ui.window->contentView()->addSubview(area);
    // Artwork laid over the whole drop target, with a view of its own inside.
    auto artwork = NSView::initWithFrame(NSMakeRect(0, 15, 400, 270));
    artwork->addSubview(NSView::initWithFrame(NSMakeRect(100, 100, 50, 50)));
    ui.window->contentView()->addSubview(artwork);
    auto drag = files({"file:///a.heic"});
    EXPECT_EQ(ui.router.dragMoved(drag, NSMakePoint(120, 130), NSDragOperationEvery), NSDragOperationCopy);
    EXPECT_EQ(ui.router.dragMoved(drag, NSMakePoint(300, 5), NSDragOperationEvery), NSDragOperationCopy);
    EXPECT_TRUE(ui.router.drop(drag, NSMakePoint(300, 200), NSDragOperationEvery));
    EXPECT_EQ(ui.log, (std::vector<std::string>{"entered", "perform /a.heic", "ended"}));
    // A drop target in front of another takes the drag where it lies.
    std::vector<std::string> frontLog;
    // The new area is added last, in front, so at (50,50) it takes the drag and frontLog records
    // the full sequence.
    ui.window->contentView()->addSubview(DropArea::make(NSMakeRect(0, 0, 100, 100), frontLog));
    ui.router.dragMoved(drag, NSMakePoint(50, 50), NSDragOperationEvery);
    ui.router.dragLeft();
    EXPECT_EQ(frontLog, (std::vector<std::string>{"entered", "exited", "ended"}));
}

// Only file URLs become file names, percent-decoded so "c%25.heic" becomes "c%.heic". The https
// URL is kept among the URL objects, but "not a url" is not, giving 3. Asking for strings yields
// nothing.
TEST(NSPasteboard, FileNamesAreTheLocalFilesAndURLsKeepTheDragsOrder) {
    auto drag =
        files({"https://example.com/a.heic", "file:///tmp/b.heic", "not a url", "file:///tmp/c%25.heic"});
    auto names = drag->propertyListForType(NSFilenamesPboardType);
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"/tmp/b.heic", "/tmp/c%.heic"}));
    auto urls = drag->readObjectsForClassesOptions({"NSURL"}, {});
    ASSERT_TRUE(urls);
    ASSERT_EQ(urls->size(), 3u);
    EXPECT_EQ(std::static_pointer_cast<NSURL>((*urls)[0])->scheme(), "https");
    EXPECT_FALSE(drag->readObjectsForClassesOptions({"NSString"}, {}));

    // A web-only drag has the URL type but no file names, and an empty drag carries only the item
    // type and yields no URLs.
    auto web = files({"https://example.com/a.heic"});
    EXPECT_FALSE(web->propertyListForType(NSFilenamesPboardType));
    EXPECT_TRUE(web->hasType(kUTTypeURL));
    auto empty = NSPasteboard::dragPasteboard({}, "");
    EXPECT_EQ(empty->types(), (std::vector<NSPasteboardType>{kUTTypeItem}));
    EXPECT_FALSE(empty->readObjectsForClassesOptions({"NSURL"}, {}));
}

} // namespace
