/*
 * Shows and opens files for the desktop. reveal asks the FileManager1 service over D-Bus and falls
 * back to opening the first path's folder through the opener when the bus is down or the call
 * errs. open and openURL go straight to the opener, which the default constructor makes
 * QDesktopServices::openUrl.
 */
#include "DesktopWorkspace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>

namespace {
QUrl fileUrl(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}
} // namespace

DesktopWorkspace::DesktopWorkspace()
    : DesktopWorkspace(QDBusConnection::sessionBus(),
                       [](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

DesktopWorkspace::DesktopWorkspace(QDBusConnection bus, Opener opener)
    : bus_(std::move(bus)), opener_(std::move(opener)) {}

void DesktopWorkspace::reveal(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) return;
    QStringList uris;
    for (const auto& p : paths)
        uris << QString::fromLatin1(fileUrl(p).toEncoded());
    // The folder that stands in for the selection when no file manager takes the call.
    const QUrl folder = fileUrl(paths.front().parent_path());
    // Copied so the deferred callback owns its opener and folder instead of reaching through this
    // workspace.
    Opener opener = opener_;
    auto fallback = [opener, folder] { opener(folder); };
    if (!bus_.isConnected()) {
        fallback();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes the URI list and a startup id, left empty here.
    call << uris << QString();
    // Asynchronous: the bus may have to start the file manager first, and the main thread never waits.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call));
    // The watcher has no parent; deleteLater frees it once its result has been handled.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [fallback](QDBusPendingCallWatcher* w) {
        if (w->isError()) fallback();
        w->deleteLater();
    });
}

void DesktopWorkspace::open(const std::filesystem::path& path) {
    opener_(fileUrl(path));
}

void DesktopWorkspace::openURL(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (address.isValid() && !address.isRelative()) opener_(address);
}
