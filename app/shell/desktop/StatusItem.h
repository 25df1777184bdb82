#pragma once
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The item in the desktop's status area (StatusNotifierItem where the desktop has it, else the
// XEmbed system tray): "Convert a File…", "Check for Updates…", a separator and "Quit" (Ctrl+Q).
// Where the desktop has neither, it says so once on standard error, with the other ways to quit.
class StatusItem : public QObject {
public:
    StatusItem(std::function<void()> pickFile, std::function<void()> checkForUpdates,
               QObject* parent = nullptr);
    ~StatusItem() override;

    QMenu* menu() const { return menu_; }
    // Quits the application; also usable as a shortcut on other windows.
    QAction* quitAction() const { return quit_; }

private:
    QMenu* menu_;
    QAction* quit_;
    QSystemTrayIcon* tray_;
};
