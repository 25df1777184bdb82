#include "DropHostingView.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

DropHostingView::DropHostingView(QWidget* rootView, QWidget* parent) : QWidget(parent), rootView_(rootView) {
    setAcceptDrops(true);
    if (rootView_) {
        rootView_->setParent(this);
        rootView_->setGeometry(rect());
    }
}

Paths DropHostingView::localFiles(const QMimeData* data) {
    Paths paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

double DropHostingView::fraction(double x) const {
    return width() > 0 ? x / width() : 0;
}

void DropHostingView::dragEnterEvent(QDragEnterEvent* event) {
    // Every drag is taken in, so that its moves are reported; the moves answer whether it may drop.
    event->accept();
    if (localFiles(event->mimeData()).empty()) return;
    if (onInside) onInside(true);
}

void DropHostingView::dragMoveEvent(QDragMoveEvent* event) {
    if (onMove) onMove(fraction(event->position().x()));
    if (localFiles(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropHostingView::dragLeaveEvent(QDragLeaveEvent* event) {
    if (onInside) onInside(false);
    event->accept();
}

void DropHostingView::dropEvent(QDropEvent* event) {
    const Paths paths = localFiles(event->mimeData());
    if (paths.empty()) {
        event->ignore();
        return;
    }
    if (onMove) onMove(fraction(event->position().x()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (onDrop) onDrop(paths);
}

void DropHostingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (rootView_) rootView_->setGeometry(rect());
}
