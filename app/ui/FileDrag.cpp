#include "FileDrag.h"

#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace qui {
namespace {
void useInstalledTheme() {
    static bool done = false;
    if (done) return;
    done = true;
    // Platforms without a desktop theme (offscreen, bare X servers) search no XDG folders.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList wanted;
    QString dataHome =
        qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    wanted << QDir::homePath() + QStringLiteral("/.icons") << dataHome + QStringLiteral("/icons");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& d : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        wanted << d + QStringLiteral("/icons");
    for (const QString& w : wanted)
        if (!paths.contains(w)) paths << w;
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}
} // namespace

namespace {
// What a file's icon depends on: its MIME type by extension, or being a folder.
QString iconKind(const QString& path) {
    QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("inode/directory");
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
}

QIcon iconForKind(const QString& kind) {
    useInstalledTheme();
    QStringList names;
    if (kind == QLatin1String("inode/directory")) {
        names = {QStringLiteral("folder"), QStringLiteral("inode-directory")};
    } else {
        QMimeDatabase db;
        QMimeType mime = db.mimeTypeForName(kind);
        names = {mime.iconName(), mime.genericIconName()};
        for (const QString& parent : mime.allAncestors())
            names << db.mimeTypeForName(parent).iconName();
        names << QStringLiteral("text-x-generic") << QStringLiteral("application-x-generic");
    }
    for (const QString& n : names) {
        if (n.isEmpty()) continue;
        QIcon icon = QIcon::fromTheme(n);
        if (!icon.isNull()) return icon;
    }
    return {};
}

QImage drawIcon(const QIcon& icon, int px, double scale) {
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    if (!icon.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        icon.paint(&p, QRect(0, 0, px, px));
    } else {
        // No theme: a plain sheet, so there is always something to drag.
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(235, 235, 235));
        p.setPen(QPen(QColor(160, 160, 160), px / 48.0 + 0.5));
        p.drawRoundedRect(QRectF(px * 0.2, px * 0.08, px * 0.6, px * 0.84), px * 0.05, px * 0.05);
    }
    p.end();
    img.setDevicePixelRatio(scale);
    return img;
}
} // namespace

QIcon fileIcon(const QString& path) {
    return iconForKind(iconKind(path));
}

QImage fileIconImage(const QString& path, double size, double scale) {
    const int px = std::max(1, int(std::lround(size * scale)));
    // Pages are rebuilt on every change, each drawing its file icons again: the pictures are kept
    // by kind and size (a handful of each), so a rebuild costs a lookup, not a theme search and a
    // redraw of the icon's vector file.
    static std::mutex lock;
    static std::map<std::tuple<QString, int, double>, QImage> drawn;
    const auto key = std::make_tuple(iconKind(path), px, scale);
    std::lock_guard guard(lock);
    auto found = drawn.find(key);
    if (found == drawn.end())
        found = drawn.emplace(key, drawIcon(iconForKind(std::get<0>(key)), px, scale)).first;
    return found->second;
}

Qt::DropAction execFileDrag(QObject* source, const FileDrag& drag, double scale) {
    if (drag.urls.empty()) return Qt::IgnoreAction;
    auto* mime = new QMimeData;
    mime->setUrls(QList<QUrl>(drag.urls.begin(), drag.urls.end()));
    // One picture for the whole drag: the items' icons fanned out, the first on top.
    double side = std::max(16.0, std::min(drag.frame.width(), drag.frame.height()));
    int shown = int(std::min<std::size_t>(drag.urls.size(), 4));
    double step = side * 0.12;
    QImage picture(int(std::ceil((side + step * (shown - 1)) * scale)),
                   int(std::ceil((side + step * (shown - 1)) * scale)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        for (int i = shown - 1; i >= 0; --i) {
            QImage icon = fileIconImage(drag.urls[std::size_t(i)].toLocalFile(), side, scale);
            p.drawImage(QPointF(step * i, step * i), icon);
        }
    }
    auto* d = new QDrag(source);
    d->setMimeData(mime);
    d->setPixmap(QPixmap::fromImage(picture));
    d->setHotSpot(QPoint(int(side / 2), int(side / 2)));
    return d->exec(drag.actions, Qt::CopyAction);
}

} // namespace qui
