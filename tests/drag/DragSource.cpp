// A second program for the drag-and-drop check under X (scripts/drag-from-another-program.sh): a
// small window at (1000, 100) that starts a drag of the files given on its command line when the
// mouse is pressed on it, prints the drop action the target chose, and ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource final : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle("Drag source");
        setGeometry(1000, 100, 200, 200);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* mimeData = new QMimeData;
        mimeData->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("drop action: %s\n", action == Qt::CopyAction ? "copy" : "none");
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    QList<QUrl> urls_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) {
        urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    }
    DragSource source(urls);
    source.show();
    return QApplication::exec();
}
