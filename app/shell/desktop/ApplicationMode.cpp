#include "AppDelegate.h"
#include "core/Defaults.h"
#include "platform/JsonFileDefaults.h"
#include "platform/QtMainQueue.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>

int runApplication(int argc, char** argv, const std::vector<std::string>& args) {
    // The notch needs X11 (XWayland on a Wayland session).
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strncmp(platform, "wayland", 7) == 0) ::setenv("QT_QPA_PLATFORM", "xcb", 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillaby"));
    QApplication::setDesktopFileName(QStringLiteral("quillaby"));
    // The panel is a tool window; closing a dialog must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);

    MainQueue::install(std::make_shared<QtMainQueue>());
    auto defaults = std::make_shared<JsonFileDefaults>(JsonFileDefaults::defaultFile());
    defaults->watch();
    Defaults::install(defaults);

    auto delegate = AppDelegate::create(args);
    MainQueue::shared().post([delegate] { delegate->launch(); });
    const int status = app.exec();
    delegate.reset();
    defaults->flush();
    return status;
}
