/*
 * Drives a shown collection grid and a drop view with synthesized Qt mouse, wheel and drag events,
 * then checks what arrives on the NS side: delegate calls and selection after clicks, which Qt
 * modifier acts as which key, scrolling, and the drag-destination calls. ShownGrid registers
 * MenuItem as the nib class for the grid's items, reloads and shows the window, and clicks item
 * centres through QTest. DropWindow sends enter, move, drop and leave events straight to the
 * window's widget. MenuItem and DropArea keep counters or a log that the tests compare once the
 * events have been delivered.
 */
#include "platform/appkit/events/NSMenu.h"
#include "tests/appkit/collection/TestCollectionSupport.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

using zkv::test::GridWindow;

// A grid item in the manner of the thumbnails: right presses and Control-clicks are its own.
class MenuItem final : public NSCollectionViewItem {
public:
    // The coder path only forwards to construct, because the constructor is private and reached
    // through the NSObject friend.
    static std::shared_ptr<MenuItem> initWithCoder(const std::shared_ptr<NSCoder>& coder) {
        return construct<MenuItem>(coder);
    }
    // Auto-enabling is turned off so that the disabled state set on the last entry stays. The
    // Meta-click test reads that entry back as "(off)".
    void viewDidLoad() override {
        menu->setAutoenablesItems(false);
        menu->addItemWithTitleActionKeyEquivalent("Convert All items", "", "");
        menu->addItem(NSMenuItem::separatorItem());
        menu->addItemWithTitleActionKeyEquivalent("Delete selected items", "", "")->setEnabled(false);
    }
    void mouseDown(const std::shared_ptr<NSEvent>& event) override {
        // Only a press with the Control flag opens the menu. Any other left press goes on to the
        // base class, so plain, Shift and Ctrl clicks keep changing the selection.
        if ((event->modifierFlags() & NSEventModifierFlagControl) == 0) {
            NSCollectionViewItem::mouseDown(event);
            return;
        }
        // The menu is placed at the click, converted from window coordinates into the item view's
        // coordinates.
        NSPoint point = view()->convertPointFromView(event->locationInWindow(), nullptr);
        menu->popUpMenuPositioningItemAtLocationInView(nullptr, point, view());
        // This is counted after popUp returns. In the Meta-click test that happens once the
        // whenModal callback has closed the menu.
        ++menus;
    }
    // A right press is only counted and is not passed to the base class. The right-press test
    // checks that the selection then stays empty.
    void rightMouseDown(const std::shared_ptr<NSEvent>&) override { ++rightPresses; }

    std::shared_ptr<NSMenu> menu = NSMenu::initWithTitle("");
    // These are static so tests can read them without reaching the item objects the grid creates.
    // Tests share them, so each test that checks one resets it first.
    inline static int menus = 0;
    inline static int rightPresses = 0;

private:
    friend class NSObject;
    using NSCollectionViewItem::NSCollectionViewItem;
};

// Shows a grid whose items come from the MenuItem nib and clicks the window's widget at an item's
// centre.
struct ShownGrid {
    GridWindow grid;
    QWidget* widget = nullptr;

    ShownGrid() {
        // The class is registered before the nib is loaded because the nib text names MenuItem as
        // its class.
        zkv::NibClassRegistry::registerClass<MenuItem>("MenuItem", "NSCollectionViewItem", {});
        // The nib makes one MenuItem whose view outlet is a 100×120 view. The grid builds its
        // items from it under the identifier TestItem.
        grid.grid->registerNibForItemWithIdentifier(NSNib::initWithText("MenuItem",
                                                                        "MenuItem item\n"
                                                                        "NSView v\n"
                                                                        "    frame = 0 0 100 120\n"
                                                                        "outlet item.view = v\n"),
                                                    "TestItem");
        grid.grid->reloadData();
        grid.window->makeKeyAndOrderFront(nullptr);
        // The widget is looked up once the window is ordered front, since every mouse event below
        // is delivered to it.
        widget = &zkv::test::widgetOf(*grid.window);
    }
    void click(std::int64_t item, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
        // centreOf gives the item's centre in window points, and widgetPoint turns that into the
        // widget coordinates QTest needs.
        QTest::mouseClick(widget, button, modifiers,
                          zkv::test::widgetPoint(*grid.window, grid.centreOf(item)));
    }
    std::string selection() const { return zkv::test::itemsOf(grid.grid->selectionIndexPaths()); }
};

// A plain click on 1 gives highlight, unhighlight, then select. A Shift-click on 3 extends from 1
// to 1,2,3. A plain click on 0 first deselects those three, then selects 0.
TEST(EventTranslator, ClicksSelectWithTheDelegateCallsAndShiftExtends) {
    ShownGrid shown;
    shown.click(1);
    EXPECT_EQ(shown.grid.source->calls,
              (std::vector<std::string>{"highlight 1 to 1", "highlight 1 to 0", "select 1 of 1"}));
    shown.click(3, Qt::ShiftModifier);
    EXPECT_EQ(shown.selection(), "1,2,3");
    shown.grid.source->calls.clear();
    shown.click(0);
    EXPECT_EQ(shown.selection(), "0");
    EXPECT_EQ(shown.grid.source->calls.back(), "select 0 of 0");
    EXPECT_EQ(shown.grid.source->calls[shown.grid.source->calls.size() - 2], "deselect 1,2,3 of 0");
    // A click between items clears the selection.
    QTest::mouseClick(shown.widget, Qt::LeftButton, Qt::NoModifier, QPoint(105, 5));
    // The point (105, 5) lies past the first item's 100-point width, which is where the comment
    // above places the gap.
    EXPECT_EQ(shown.selection(), "");
}

TEST(EventTranslator, ARightPressReachesTheItemAndSelectsNothing) {
    ShownGrid shown;
    MenuItem::rightPresses = 0;
    shown.click(2, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(MenuItem::rightPresses, 1);
    EXPECT_EQ(shown.selection(), "");
}

// Ctrl is Command, as in the file managers of the desktop: it adds an item to the selection or
// takes it out, and opens no menu.
TEST(EventTranslator, ACtrlClickTogglesAnItemOfTheSelection) {
    ShownGrid shown;
    MenuItem::menus = 0;
    shown.click(1);
    // Qt's Control is read as Command, so it never reaches MenuItem's Control branch. It toggles 3
    // in while keeping 1, then toggles 1 out, and menus stays 0.
    shown.click(3, Qt::ControlModifier);
    EXPECT_EQ(shown.selection(), "1,3");
    shown.click(1, Qt::ControlModifier);
    EXPECT_EQ(shown.selection(), "3");
    EXPECT_EQ(MenuItem::menus, 0);
}

// The Meta (Super) key is Control: its click opens the item's menu.
TEST(EventTranslator, AMetaClickOpensTheItemsMenuAndLeavesTheSelection) {
    ShownGrid shown;
    shown.click(0);
    shown.click(4, Qt::ShiftModifier);
    std::vector<QString> titles;
    // The callback is installed before the click because the popup blocks until it is closed. It
    // returns false while no QMenu is the active popup. Once one is, it records each entry ("-"
    // for a separator, " (off)" when disabled) and closes the menu so the click can return.
    zkv::test::whenModal([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return false;
        }
        for (QAction* action : menu->actions()) {
            titles.push_back(action->isSeparator() ? "-"
                                                   : action->text() + (action->isEnabled() ? "" : " (off)"));
        }
        menu->close();
        return true;
    });
    MenuItem::menus = 0;
    // Meta reaches the item as Control, so mouseDown opens the menu instead of selecting, and the
    // 0 to 4 selection made above stays.
    shown.click(5, Qt::MetaModifier);
    EXPECT_EQ(MenuItem::menus, 1);
    EXPECT_EQ(titles, (std::vector<QString>{"Convert All items", "-", "Delete selected items (off)"}));
    EXPECT_EQ(shown.selection(), "0,1,2,3,4");
}

TEST(EventTranslator, TheWheelScrollsTheGrid) {
    ShownGrid shown;
    // Thirty items are set and reloaded so that the grid has rows below the view to scroll to.
    shown.grid.source->count = 30;
    shown.grid.grid->reloadData();
    // An angle delta of -120 is one notch toward the user. The check expects that notch to move
    // the offset by 30.
    QWheelEvent wheel(QPointF(50, 50), shown.widget->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(shown.widget, &wheel);
    EXPECT_EQ(shown.grid.grid->scrollOffset(), 30);
}

// Logs the calls of a drag, deciding like the conversion screen's drop area.
class DropArea final : public NSView, public NSDraggingDestination {
public:
    static std::shared_ptr<DropArea> make(NSRect frame) {
        auto area = construct<DropArea>(frame);
        // The URL and item types are registered inside make, so every DropArea a test builds is
        // ready to receive drags.
        area->registerForDraggedTypes({kUTTypeURL, kUTTypeItem});
        return area;
    }
    NSDragOperation draggingEntered(const std::shared_ptr<NSDraggingInfo>& info) override {
        log.push_back("entered");
        auto names = info->draggingPasteboard()->propertyListForType(NSFilenamesPboardType);
        // The area answers Copy only when the pasteboard gives a non-empty filename list. The
        // hover helper counts anything else as refused.
        return names && !names->empty() ? NSDragOperationCopy : NSDragOperationNone;
    }
    void draggingExited(const std::shared_ptr<NSDraggingInfo>&) override { log.push_back("exited"); }
    bool performDragOperation(const std::shared_ptr<NSDraggingInfo>& info) override {
        std::string line = "perform";
        auto names = info->draggingPasteboard()->propertyListForType(NSFilenamesPboardType);
        // An absent list appends nothing and leaves just "perform". Otherwise the paths are joined
        // by single spaces in pasteboard order, which the drop test compares.
        for (const std::string& path : names.value_or(std::vector<std::string>())) {
            line += " " + path;
        }
        log.push_back(line);
        return true;
    }
    std::vector<std::string> log;

private:
    friend class NSObject;
    explicit DropArea(NSRect frame) : NSView(frame) {}
};

// Holds a shown 300×200 window whose content is covered by a DropArea, with helpers that send drag
// events to its widget in the order a real drag would.
struct DropWindow {
    std::shared_ptr<NSWindow> window = zkv::test::shownWindow(NSMakeSize(300, 200));
    std::shared_ptr<DropArea> area = DropArea::make(NSMakeRect(0, 0, 300, 200));
    // Members initialise in declaration order, so window must come before this reference to its
    // widget.
    QWidget& widget = zkv::test::widgetOf(*window);

    DropWindow() { window->contentView()->addSubview(area); }

    // Enter and move over the window; true when the move was accepted.
    bool hover(const QMimeData& data) {
        // Enter has to be accepted or no leave follows. The move then decides: accepted with
        // CopyAction means the area answered Copy.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &enter);
        EXPECT_TRUE(enter.isAccepted()) << "the enter event is taken so that a leave follows";
        QDragMoveEvent move(QPoint(120, 110), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        return move.isAccepted() && move.dropAction() == Qt::CopyAction;
    }
    bool drop(const QMimeData& data) {
        QDropEvent drop(QPointF(120, 110), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &drop);
        return drop.isAccepted();
    }
    void leave() {
        // A leave carries no data; the check in the enter-exit test is that it produces
        // draggingExited.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&widget, &leave);
    }
};

QMimeData* fileDrag(const QStringList& paths) {
    // Each path becomes a local-file URL. The caller owns the returned object, and the tests hold
    // it in a unique_ptr.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data->setUrls(urls);
    return data;
}

TEST(EventTranslator, AFileDragEntersAndExits) {
    DropWindow ui;
    std::unique_ptr<QMimeData> data(fileDrag({"/photos/IMG_0001.heic"}));
    EXPECT_TRUE(ui.hover(*data));
    ui.leave();
    EXPECT_EQ(ui.area->log, (std::vector<std::string>{"entered", "exited"}));
}

TEST(EventTranslator, AFileDragIsDroppedWithItsPathsInOrder) {
    DropWindow ui;
    std::unique_ptr<QMimeData> data(
        fileDrag({"/photos/IMG_0002.HEIC", "/photos/a b.heic", "/photos/IMG_0001.heic"}));
    EXPECT_TRUE(ui.hover(*data));
    EXPECT_TRUE(ui.drop(*data));
    EXPECT_EQ(ui.area->log,
              (std::vector<std::string>{
                  "entered", "perform /photos/IMG_0002.HEIC /photos/a b.heic /photos/IMG_0001.heic"}));
}

// Text and a web link carry no local file names, so the move and the drop are both refused. The
// log shows that a refused drop ends with "exited" rather than "perform".
TEST(EventTranslator, ADragWithoutFilesIsOfferedNothing) {
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
    };
    const Case cases[] = {
        {"text",
         [](QMimeData& data) {
             data.setText("some words");
         }},
        {"web link",
         [](QMimeData& data) {
             data.setUrls({QUrl("https://example.com/a.heic")});
         }},
    };
    for (const Case& each : cases) {
        DropWindow ui;
        QMimeData data;
        each.fill(data);
        EXPECT_FALSE(ui.hover(data)) << each.name;
        EXPECT_FALSE(ui.drop(data)) << each.name;
        EXPECT_EQ(ui.area->log, (std::vector<std::string>{"entered", "exited"})) << each.name;
    }
}

} // namespace
