#include "EscapeKeyFilter.h"

#include "core/MainQueue.h"

#include <QKeyEvent>
#include <QWidget>

EscapeKeyFilter::EscapeKeyFilter(QWidget* panel, std::function<void()> onEscape, QObject* parent)
    : QObject(parent), panel_(panel), onEscape_(std::move(onEscape)) {}

bool EscapeKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != panel_) return false;
    MainQueue::shared().post(onEscape_);
    return true;
}
