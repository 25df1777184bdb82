#include "ViewHost.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

namespace qui {

ViewHost::ViewHost(QWidget* parent) : QWidget(parent), host_(Host::create()) {
    setMouseTracking(true);
    setAutoFillBackground(false);
    // Like plain buttons, clicks on the views take no keyboard focus (a text field keeps it).
    setFocusPolicy(Qt::NoFocus);
    host_->setNativeParent(this);
    host_->setSize(size());
    host_->onRepaint = [this] {
        if (painting_) return;
        const QRect area = host_->repaintArea().toAlignedRect();
        // A frame draws at once; a posted paint request would cost each frame a second turn of the
        // main loop.
        if (host_->inFrame())
            repaint(area);
        else
            update(area);
    };
    host_->dragStarter = [this](const FileDrag& drag) { execFileDrag(this, drag, devicePixelRatioF()); };
}

ViewHost::~ViewHost() {
    host_->onRepaint = nullptr;
    host_->dragStarter = nullptr;
}

void ViewHost::setRoot(std::function<View()> builder) {
    host_->setRoot(std::move(builder));
}

void ViewHost::updateScale() {
    host_->setScale(devicePixelRatioF());
}

void ViewHost::paintEvent(QPaintEvent* e) {
    painting_ = true;
    if (host_->isDirty() || !host_->root()) host_->rebuild();
    // Only the area asked for is drawn again (the moving level bars, not the whole notch).
    const QRect area = e->rect();
    const bool whole = area.contains(rect());
    QPainter p(this);
    if (!whole) p.setClipRect(area);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(area, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    host_->paint(p, whole ? std::nullopt : std::optional<QRectF>(QRectF(area)));
    p.end();
    painting_ = false;
    if (onPainted) onPainted(area);
}

void ViewHost::resizeEvent(QResizeEvent*) {
    followOrigin();
    host_->setSize(size());
}

void ViewHost::showEvent(QShowEvent*) {
    watchWindow();
    followOrigin();
    updateScale();
}

void ViewHost::watchWindow() {
    QWidget* w = window();
    if (w == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = w;
    origin_.reset();
    if (w != this) w->installEventFilter(this);
}

void ViewHost::followOrigin() {
    // A window that is not on screen yet has no place to keep.
    if (!window_ || !window_->isVisible()) return;
    const QPoint now = mapToGlobal(QPoint(0, 0));
    if (origin_ && *origin_ != now) host_->originMoved(QPointF(now - *origin_));
    origin_ = now;
}

bool ViewHost::eventFilter(QObject* watched, QEvent* e) {
    // The window is moved before it is resized, so presented frames are carried over before the
    // layout at the new size.
    if (watched == window_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) followOrigin();
    return QWidget::eventFilter(watched, e);
}

void ViewHost::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ScreenChangeInternal) updateScale();
    QWidget::changeEvent(e);
}

void ViewHost::mouseMoveEvent(QMouseEvent* e) {
    host_->pointerMoved(e->position());
}

void ViewHost::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) host_->pressed(e->position(), 1);
}

void ViewHost::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) host_->pressed(e->position(), 2);
}

void ViewHost::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) host_->released(e->position());
}

void ViewHost::wheelEvent(QWheelEvent* e) {
    // Pixel deltas from touchpads are points already; a mouse wheel notch (120) scrolls 20 points.
    QPointF d = !e->pixelDelta().isNull() ? QPointF(e->pixelDelta()) : QPointF(e->angleDelta()) / 6.0;
    host_->wheel(e->position(), d);
}

void ViewHost::leaveEvent(QEvent*) {
    host_->pointerLeft();
}

void ViewHost::keyPressEvent(QKeyEvent* e) {
    if (keyHandler && keyHandler(e)) return;
    QWidget::keyPressEvent(e);
}

bool ViewHost::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        QString text = host_->tooltipAt(h->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), text, this);
        return true;
    }
    return QWidget::event(e);
}

} // namespace qui
