/*
 * Tests the conversion screen's drop area by sending Qt drag events to the window's widget and
 * logging what the area tells its delegate. A hover is an enter followed by a move five pixels on,
 * and the drop or leave follows at that spot; the log keeps hover on and off and the dropped paths
 * in order. Drags made only of local files ending in .heic, in either letter case, are offered the
 * copy and dropped, while each other kind tried is refused but still turns the hover on and off. A
 * death test checks that building the area from a frame ends the process.
 */
#include "Core/Classes/ZKVDropAreaNSView.h"
#include "tests/TemporaryFolder.h"
#include "tests/appkit/qt/QtTestSupport.h"
#include "tests/core/ScreenTestSupport.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <filesystem>

namespace {

// Logs what the drop area tells its delegate.
class DropLog final : public NSObject, public ZKVDropAreaDelegate {
public:
    // The constructor is private, so instances come only through NSObject's construct, which the
    // friend declaration lets in.
    static std::shared_ptr<DropLog> make() { return construct<DropLog>(); }
    // One line per drop: the word drop followed by each path in the order given.
    void filesDropped(const std::vector<std::shared_ptr<NSURL>>& urls) override {
        std::string line = "drop";
        for (const std::shared_ptr<NSURL>& url : urls) {
            line += " " + url->path();
        }
        lines.push_back(line);
    }
    void hoverChanged(bool isHovering) override { lines.push_back(isHovering ? "hover on" : "hover off"); }

    std::vector<std::string> lines;

private:
    friend class NSObject;
    DropLog() = default;
};

// The application's window at start, with the drop area of its conversion screen reporting to a log,
// and Qt's drag events sent to the window's widget over the middle of the screen (the artwork's
// circle lies there, over the drop area).
class ZKVDropAreaNSViewTest : public zkv::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen = loadMainInterface();
        area = screen->dropAreaView();
        area->setDelegate(log);
    }

    QWidget& widget() { return zkv::test::widgetOf(*window()); }
    // Window point (225, 290), converted into the widget's coordinates.
    QPoint middle() { return zkv::test::widgetPoint(*window(), NSMakePoint(225, 290)); }

    // Enters and moves over the window; whether the move was offered the copy.
    bool hover(const QMimeData& data) {
        QDragEnterEvent enter(middle(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&widget(), &enter);
        QDragMoveEvent move(middle() + QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&widget(), &move);
        // A move counts as offered only if it is accepted with the copy action; a refused move, or
        // one accepted with another action, gives false.
        return move.isAccepted() && move.dropAction() == Qt::CopyAction;
    }
    bool drop(const QMimeData& data) {
        // Dropped where hover's last move was, so the drop falls over the same part of the area.
        QDropEvent event(QPointF(middle() + QPoint(5, 5)), Qt::CopyAction | Qt::MoveAction, &data,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget(), &event);
        return event.isAccepted();
    }
    void leave() {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(&widget(), &event);
    }

    std::shared_ptr<ZKVCircleViewController> screen;
    std::shared_ptr<ZKVDropAreaNSView> area;
    std::shared_ptr<DropLog> log = DropLog::make();
};

std::unique_ptr<QMimeData> fileDrag(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data->setUrls(urls);
    return data;
}

TEST_F(ZKVDropAreaNSViewTest, IsMadeByTheInterfaceFileAndRegistersForURLsAndAnyItem) {
    ASSERT_NE(area, nullptr);
    // URL first, then any item, in that order, with heic the one allowed extension.
    EXPECT_EQ(area->registeredDraggedTypes(), (std::vector<NSPasteboardType>{kUTTypeURL, kUTTypeItem}));
    EXPECT_EQ(area->allowFileExtensions(), std::vector<std::string>{"heic"});
    EXPECT_FALSE(area->fileTypeIsOk());
}

TEST_F(ZKVDropAreaNSViewTest, TakesHeicFilesInAnyLetterCaseAndHandsOverTheirURLsInOrder) {
    auto data = fileDrag({"/photos/IMG_0001.heic", "/photos/IMG_0002.HEIC"});
    EXPECT_TRUE(hover(*data));
    EXPECT_EQ(log->lines, std::vector<std::string>{"hover on"});
    EXPECT_TRUE(drop(*data));
    // The drop turns the hover off before the drop line is logged.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"hover on", "hover off",
                                                    "drop /photos/IMG_0001.heic /photos/IMG_0002.HEIC"}));
    EXPECT_FALSE(area->fileTypeIsOk()) << "an accepted drag leaves it as it was";
}

TEST_F(ZKVDropAreaNSViewTest, RefusesADragWithAnyOtherFileOrWithoutFileNames) {
    const zkv::test::TemporaryFolder folder("pictures");
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
    };
    // Builds a filler that sets the given paths as file URLs; the QMimeData from fileDrag is a
    // temporary, so only its URL list is copied.
    auto files = [](QStringList paths) {
        return [paths](QMimeData& data) {
            data.setUrls(fileDrag(paths)->urls());
        };
    };
    const Case cases[] = {
        {"photo.jpg alone", files({"/photos/photo.jpg"})},
        {"photo.jpg with a.heic", files({"/photos/a.heic", "/photos/photo.jpg"})},
        {"a folder", files({QString::fromStdString(folder.path().string())})},
        {"a file named heic", files({"/photos/heic"})},
        {"a.heic.zip", files({"/photos/a.heic.zip"})},
        {"web addresses, no file names",
         [](QMimeData& data) {
             data.setUrls({QUrl("https://example.com/a.heic")});
         }},
        {"text",
         [](QMimeData& data) {
             data.setText("/photos/a.heic");
         }},
    };
    // Each case uses a fresh QMimeData and an emptied log, and must log hover on at the enter and
    // hover off at the refused drop.
    for (const Case& each : cases) {
        log->lines.clear();
        QMimeData data;
        each.fill(data);
        EXPECT_FALSE(hover(data)) << each.name;
        EXPECT_EQ(log->lines, std::vector<std::string>{"hover on"}) << each.name;
        EXPECT_FALSE(drop(data)) << each.name;
        EXPECT_EQ(log->lines, (std::vector<std::string>{"hover on", "hover off"})) << each.name;
    }
}

TEST_F(ZKVDropAreaNSViewTest, ADragThatLeavesTurnsTheHoverOffAndDropsNothing) {
    auto data = fileDrag({"/photos/photo.jpg"});
    EXPECT_FALSE(hover(*data));
    leave();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"hover on", "hover off"}));
}

TEST(ZKVDropAreaNSViewDeathTest, IsNeverMadeWithAFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the death test in a re-executed child, and the message must
    // contain init(frame:).
    EXPECT_DEATH(ZKVDropAreaNSView::initWithFrame(NSMakeRect(0, 0, 10, 10)), "init\\(frame:\\)");
}

} // namespace
