// Drives the thumbnails screen in tests: photo files made on the fly (HEIC fixtures, a JPEG),
// records made from them as processing leaves them, the screen shown through the router as the
// application shows it, and real Qt clicks on its thumbnails.
//
//     auto records = zkv::test::processedRecords({heic("a.heic"), jpeg("b.jpg")});
//     auto screen = zkv::test::showThumbs(records);
//     zkv::test::clickItem(*screen, 1, Qt::ShiftModifier);
#pragma once

#include "Core/Classes/FileHeaderTable.h"
#include "Core/Conversion/ImageWriter.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "Core/View/ZKVThumbsViewItem.h"
#include "decoding/HEVCDecodedData.h"
#include "decoding/convertToNSImage.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSUUID.h"
#include "tests/appkit/qt/QtTestSupport.h"
#include "tests/core/ScreenTestSupport.h"
#include "tests/fixtures/FixtureFolder.h"
#include "tests/fixtures/HeicFixture.h"

#include <QMenu>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

namespace zkv::test {

// A HEIC photo of a 128 x 128 grid with a 60 x 70 thumbnail, under `name` in the test's folder;
// the picture is coded once and copied for every further name.
inline std::string heicPhoto(const std::string& name) {
    static const std::vector<std::uint8_t> bytes = [] {
        zkv::fixtures::HeicSpec spec;
        spec.thumbnail = zkv::fixtures::Size{60, 70};
        return zkv::fixtures::writeHeic(spec);
    }();
    return zkv::fixtures::writeFixtureFile(bytes, name);
}

// A JPEG photo (the HEIC photo's picture, 128 x 128 pixels) under `name`.
inline std::string jpegPhoto(const std::string& name) {
    static const std::vector<std::uint8_t> bytes = [] {
        auto picture =
            convertToNSImage::fromHEVCDecodedData(HEVCDecodedData::initWithPath(heicPhoto("source.heic")));
        std::shared_ptr<NSData> encoded = zkv::encodedImage(*picture, NSBitmapImageFileTypeJPEG);
        const auto* first = encoded->bytes();
        return std::vector<std::uint8_t>(first, first + encoded->length());
    }();
    return zkv::fixtures::writeFixtureFile(bytes, name);
}

// The record of `path` as intake and processing leave it: a HEIC photo with its thumbnail written
// as JPEG bytes under a new UUID and ".png", in the test's folder rather than the temporary folder,
// so that it goes with the test whatever the screens do with it; any other photo marked as converted
// from its own file.
inline std::shared_ptr<ZKVData> processedRecord(const std::string& path, std::int64_t id) {
    auto record = std::make_shared<ZKVData>();
    record->setId(id);
    record->setFilePath(NSURL::fileURLWithPath(path));
    record->setFileName(record->filePath()->lastPathComponent());
    record->setFormat("png");
    FileFormat format = detectFormat(*NSData::initWithContentsOfFile(path));
    if (format != FileFormat::HEICFamily) {
        record->setFormatIssue(true);
        record->setOriginalFormat(std::string(rawValue(format)));
        return record;
    }
    auto thumb = NSURL::fileURLWithPath(zkv::fixtures::FixtureFolder::current().path().string())
                     ->URLByAppendingPathComponent(NSUUID::UUID()->UUIDString())
                     ->URLByAppendingPathExtension(*record->format());
    record->setThumb(thumb);
    record->setHasImage(false);
    auto picture = convertToNSImage::thumb60x70FromHEVCDecodedData(HEVCDecodedData::initWithPath(path));
    EXPECT_TRUE(picture && zkv::saveJPEG(*picture, *thumb, NSDataWritingAtomic)) << path;
    return record;
}

inline ZKVDataList processedRecords(const std::vector<std::string>& paths) {
    ZKVDataList records;
    for (const std::string& path : paths) {
        records.push_back(processedRecord(path, static_cast<std::int64_t>(records.size())));
    }
    return records;
}

// `count` HEIC photos IMG_0.heic, IMG_1.heic, ... as processed records.
inline ZKVDataList heicRecords(std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        paths.push_back(heicPhoto("IMG_" + std::to_string(i) + ".heic"));
    }
    return processedRecords(paths);
}

inline std::vector<std::string> namesOf(const std::optional<ZKVDataList>& records) {
    std::vector<std::string> names;
    for (const std::shared_ptr<ZKVData>& record : records.value_or(ZKVDataList{})) {
        names.push_back(record->fileName().value_or(""));
    }
    return names;
}

// The screen the router shows now, as T, or none.
template <class T> std::shared_ptr<T> currentScreen() {
    std::shared_ptr<ZKVRouter> router = ZKVRouter::shared();
    return router ? std::dynamic_pointer_cast<T>(router->currentViewController()) : nullptr;
}

// Shows `screen` through the router, as the application does, and waits until the screen it
// replaces has faded out and left the window.
inline void showAndWait(const std::shared_ptr<NSViewController>& screen) {
    std::shared_ptr<ZKVRouter> router = ZKVRouter::shared();
    std::shared_ptr<NSViewController> old = router->currentViewController();
    router->show(screen);
    EXPECT_TRUE(pumpUntil([&] { return old->view()->superview() == nullptr; }));
}

inline std::shared_ptr<ZKVThumbsViewController> showThumbs(const ZKVDataList& records) {
    auto screen = ZKVThumbsViewController::init("ZKVThumbsView", records);
    showAndWait(screen);
    return screen;
}

inline std::shared_ptr<ZKVThumbsViewItem> itemAt(const ZKVThumbsViewController& screen, std::int64_t index) {
    return std::dynamic_pointer_cast<ZKVThumbsViewItem>(
        screen.colView()->itemAtIndexPath(NSIndexPath::indexPathForItemInSection(index, 0)));
}

// The middle of thumbnail `index` in the widget of its window.
inline QPoint itemPoint(const ZKVThumbsViewController& screen, std::int64_t index) {
    std::shared_ptr<NSView> view = itemAt(screen, index)->view();
    NSRect bounds = view->bounds();
    NSPoint middle =
        view->convertPointToView(NSMakePoint(CGRectGetMidX(bounds), CGRectGetMidY(bounds)), nullptr);
    return widgetPoint(*view->window(), middle);
}

// A real click (press and release) on thumbnail `index`. Qt::ControlModifier is Command (it adds to
// the selection), Qt::MetaModifier is Control (the thumbnail's menu).
inline void clickItem(const ZKVThumbsViewController& screen, std::int64_t index,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(&widgetOf(*screen.colView()->window()), button, modifiers, itemPoint(screen, index));
}

// A real click in the middle of a control.
inline void clickView(const NSView& view) {
    NSRect frame = view.convertRectToView(view.bounds(), nullptr);
    QTest::mouseClick(&widgetOf(*view.window()), Qt::LeftButton, Qt::NoModifier,
                      widgetPoint(*view.window(), NSMakePoint(CGRectGetMidX(frame), CGRectGetMidY(frame))));
}

inline NSIndexPathSet indexPaths(std::initializer_list<std::int64_t> items) {
    NSIndexPathSet paths;
    for (std::int64_t item : items) {
        paths.insert(NSIndexPath::indexPathForItemInSection(item, 0));
    }
    return paths;
}

// Records the counts of every "selectionObserver" notification while it lives.
class SelectionCounts final : public NSObject {
public:
    static std::shared_ptr<SelectionCounts> observe() {
        auto made = construct<SelectionCounts>();
        NSNotificationCenter::defaultCenter()->addObserverSelectorNameObject(made, "counted",
                                                                             "selectionObserver", nullptr);
        return made;
    }
    void counted(const std::shared_ptr<NSNotification>& notification) {
        auto number = std::dynamic_pointer_cast<NSNumber>(notification->object());
        counts.push_back(number ? number->integerValue() : -1);
    }
    std::vector<std::int64_t> counts;

protected:
    const SelectorTable& selectorTable() const override {
        static const SelectorTable table = SelectorTable::of<SelectionCounts>(
            NSObject::selectorTable(), {{"counted", &SelectionCounts::counted}});
        return table;
    }

private:
    friend class NSObject;
    SelectionCounts() = default;
};

// Once the next menu is open: notes its entries ("title", " (off)" after a disabled one, "-" for a
// separator), then chooses the entry titled `choose`, or closes the menu when that is empty.
inline void answerMenu(std::vector<QString>& seen, const QString& choose) {
    whenModal([&seen, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return false;
        }
        for (QAction* action : menu->actions()) {
            seen.push_back(action->isSeparator() ? "-"
                                                 : action->text() + (action->isEnabled() ? "" : " (off)"));
            if (action->text() == choose) {
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, choose.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
        return true;
    });
}

} // namespace zkv::test
