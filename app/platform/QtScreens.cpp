#include "QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
ScreenRect toScreenRect(const QRect& r) {
    return {double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}
} // namespace

std::vector<ScreenInfo> QtScreens::all() const {
    std::vector<ScreenInfo> result;
    for (QScreen* screen : QGuiApplication::screens()) {
        ScreenInfo info;
        info.frame = toScreenRect(screen->geometry());
        info.visibleFrame = toScreenRect(screen->availableGeometry());
        result.push_back(info);
    }
    return result;
}

std::optional<std::size_t> QtScreens::mainIndex() const {
    const auto screens = QGuiApplication::screens();
    const auto index = screens.indexOf(QGuiApplication::primaryScreen());
    if (index < 0) return std::nullopt;
    return std::size_t(index);
}
