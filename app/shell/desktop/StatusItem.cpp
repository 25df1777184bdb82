#include "StatusItem.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>
#include <cstdio>

namespace {
// A screen with its top third lit: the notch at a glance, where the icon theme has no display.
QIcon drawnIcon() {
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

// A symbolic icon of the icon theme, named so that the status area loads it from its own theme and
// tints it for its panel, dark or light, as it does the desktop's own items.
QIcon notchIcon() {
    const QString name = QStringLiteral("video-display-symbolic");
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : drawnIcon();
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
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        static const char message[] =
            "quillaby: this desktop has no status area, so the status item is not shown; quit with "
            "\u201cQuit\u201d on the settings page, Ctrl+Q over the open notch, or SIGTERM.\n";
        std::fputs(message, stderr);
    }
}

StatusItem::~StatusItem() {
    delete menu_;
}
