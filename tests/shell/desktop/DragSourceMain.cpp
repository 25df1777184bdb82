// A small drag source for the end-to-end tests: a window that starts a real drag (QDrag::exec) when
// the pointer is pressed and moved over it, so that tests driving the pointer with XTest can make
// desktop drags. Arguments: X Y (the window's position), then what the drag carries:
//   --file PATH (repeatable), --link URL, --text TEXT; or --accept, to be a drop target instead.
// It prints "ready" once its window is on screen, "dragging" as a drag starts and "dropped ACTION"
// after it ends (0: nothing took it, 1: copied); as a target, "received PATH" for each file dropped
// on it.
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {
class Source : public QWidget {
public:
    Source(QList<QUrl> urls, QString text) : urls_(std::move(urls)), text_(std::move(text)) {
        setWindowTitle(QStringLiteral("drag source"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(40, 120, 200));
        setPalette(p);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        pressed_ = true, origin_ = e->position();
        std::printf("pressed %d %d\n", int(e->globalPosition().x()), int(e->globalPosition().y()));
        std::fflush(stdout);
    }
    void mouseReleaseEvent(QMouseEvent*) override { pressed_ = false; }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!pressed_ || (e->position() - origin_).manhattanLength() < 3) return;
        pressed_ = false;
        auto* data = new QMimeData;
        if (!urls_.isEmpty()) data->setUrls(urls_);
        if (!text_.isEmpty()) data->setText(text_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // The target's answer arrives asynchronously; tests wait for it before releasing.
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction a) {
            std::printf("action %d\n", int(a));
            std::fflush(stdout);
        });
        std::printf("dragging\n");
        std::fflush(stdout);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
        std::printf("dropped %d\n", int(action));
        std::fflush(stdout);
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        for (const QUrl& url : e->mimeData()->urls())
            std::printf("received %s\n", qPrintable(url.toLocalFile()));
        std::fflush(stdout);
        e->acceptProposedAction();
    }
    void showEvent(QShowEvent*) override {
        std::printf("ready\n");
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
    QString text_;
    bool pressed_ = false;
    QPointF origin_;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    QList<QUrl> urls;
    QString text;
    QSize size(160, 160);
    for (int i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == "--size" && i + 2 < args.size()) {
            size = QSize(args[i + 1].toInt(), args[i + 2].toInt());
            ++i;
        }
        if (args[i] == "--file") urls << QUrl::fromLocalFile(args[i + 1]);
        if (args[i] == "--link") urls << QUrl(args[i + 1]);
        if (args[i] == "--text") text = args[i + 1];
    }
    Source source(urls, text);
    source.setAcceptDrops(args.contains(QStringLiteral("--accept")));
    source.setGeometry(QRect(QPoint(args[1].toInt(), args[2].toInt()), size));
    source.show();
    return app.exec();
}
