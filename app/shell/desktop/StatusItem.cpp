#include "StatusItem.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

namespace {
// A screen with its top third lit: the notch at a glance.
QIcon notchIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = size / 16.0;
        const QRectF frame(1.5 * s, 3 * s, 13 * s, 10 * s);
        QPen pen(QColor(235, 235, 235), 1.2 * s);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, 2 * s, 2 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(3.5 * s, 5 * s, 9 * s, 2.5 * s), 0.8 * s, 0.8 * s);
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace

StatusItem::StatusItem(std::function<void()> pickFile, std::function<void()> checkForUpdates, QObject* parent)
    : QObject(parent), menu_(new QMenu), tray_(new QSystemTrayIcon(this)) {
    QAction* convert = menu_->addAction(QStringLiteral("Convert a File…"));
    connect(convert, &QAction::triggered, this, [pickFile] { pickFile(); });
    QAction* updates = menu_->addAction(QStringLiteral("Check for Updates…"));
    connect(updates, &QAction::triggered, this, [checkForUpdates] { checkForUpdates(); });
    menu_->addSeparator();
    quit_ = menu_->addAction(QStringLiteral("Quit"));
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit_, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    tray_->setIcon(notchIcon());
    tray_->setToolTip(QStringLiteral("Quillaby"));
    tray_->setContextMenu(menu_);
    // A left click opens the menu too, as a status item does.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
    });
    tray_->show();
}

StatusItem::~StatusItem() {
    delete menu_;
}
