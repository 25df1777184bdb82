#include "NotchMeasurement.h"

#include <algorithm>

namespace {
// A housing narrower than this is shown as an island.
constexpr double islandBelow = 120;
// The band that stands for a notch on a screen without one.
constexpr double bandWidth = 190;
constexpr double minimumBandHeight = 24;
// The band of an island asked for on a screen not already in that shape.
constexpr double islandBandWidth = 58;

const ScreenInfo& chooseScreen(const std::vector<ScreenInfo>& screens, std::optional<std::size_t> mainIndex) {
    for (const auto& s : screens)
        if (s.safeAreaTop > 0) return s;
    if (mainIndex && *mainIndex < screens.size()) return screens[*mainIndex];
    return screens.front();
}
} // namespace

ScreenShape screenShape(const std::optional<std::string>& environment, long long setting) {
    if (environment) {
        if (*environment == "auto") return ScreenShape::automatic;
        if (*environment == "notch") return ScreenShape::notch;
        if (*environment == "island") return ScreenShape::island;
    }
    if (setting == 1) return ScreenShape::notch;
    if (setting == 2) return ScreenShape::island;
    return ScreenShape::automatic;
}

std::optional<NotchMeasurement> measureNotch(const std::vector<ScreenInfo>& screens,
                                             std::optional<std::size_t> mainIndex, ScreenShape shape) {
    if (screens.empty()) return std::nullopt;
    const ScreenInfo& screen = chooseScreen(screens, mainIndex);
    const ScreenRect& f = screen.frame;
    const double inset = screen.safeAreaTop;

    NotchMeasurement m;
    if (inset > 0 && screen.auxiliaryTopLeft && screen.auxiliaryTopRight) {
        const double left = screen.auxiliaryTopLeft->maxX();
        const double width = screen.auxiliaryTopRight->minX() - left;
        m.notchRect = {left, f.minY(), width, inset};
        m.island = width < islandBelow;
    } else {
        const double height = std::max(screen.visibleFrame.minY() - f.minY(), minimumBandHeight);
        m.notchRect = {f.midX() - bandWidth / 2, f.minY(), bandWidth, height};
        m.island = false;
    }

    switch (shape) {
    case ScreenShape::island:
        // A narrow housing keeps its measured rectangle.
        if (!m.island) {
            m.island = true;
            m.notchRect = {m.notchRect.midX() - islandBandWidth / 2, m.notchRect.minY(), islandBandWidth,
                           m.notchRect.height};
        }
        break;
    case ScreenShape::notch:
        m.island = false;
        break;
    case ScreenShape::automatic:
        break;
    }
    return m;
}
