#pragma once
#include "core/Workspace.h"

#include <QDBusConnection>
#include <QUrl>
#include <functional>

// The workspace of a freedesktop session: files are revealed by the file manager that owns
// org.freedesktop.FileManager1 on the session bus and opened with their default applications
// (xdg-open). Without a file manager that answers, revealing opens the first file's folder instead.
class DesktopWorkspace : public Workspace {
public:
    // Hands a URL to its default application; answers whether that could be started.
    using Opener = std::function<bool(const QUrl&)>;

    DesktopWorkspace();
    DesktopWorkspace(QDBusConnection bus, Opener opener);

    void reveal(const std::vector<std::filesystem::path>& paths) override;
    void open(const std::filesystem::path& path) override;
    void openURL(const std::string& url) override;

private:
    QDBusConnection bus_;
    Opener opener_;
};
