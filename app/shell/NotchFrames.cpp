#include "NotchFrames.h"

#include "NotchModel.h"

namespace notch_frames {
namespace {
double stripHeight(const ScreenRect& notch, bool island) {
    return island ? 40 : notch.height;
}
} // namespace

ScreenRect tag(const ScreenRect& notch, bool playing, bool timing) {
    const auto size = NotchModel::islandSize({notch.width, notch.height}, playing, timing);
    return {notch.midX() - size.width / 2, notch.midY() - size.height / 2, size.width, size.height};
}

ScreenRect collapsed(const ScreenRect& notch, bool island, bool playing, bool timing) {
    if (island) return tag(notch, playing, timing);
    const double w = NotchModel::collapsedWidth(notch.width, playing, timing);
    return {notch.midX() - w / 2, notch.minY(), w, notch.height};
}

ScreenRect openShape(const ScreenRect& notch, bool island) {
    const double w = NotchModel::expandedSize.width;
    const double h = NotchModel::expandedSize.height + stripHeight(notch, island);
    const double top = island ? notch.maxY() + islandDrop : notch.minY();
    return {notch.midX() - w / 2, top, w, h};
}

ScreenRect openPanel(const ScreenRect& notch, bool island) {
    const ScreenRect c = openShape(notch, island);
    return {c.minX() - panelSideMargin, c.minY(), c.width + 2 * panelSideMargin,
            c.height + panelBottomMargin};
}

ScreenRect hotArea(const ScreenRect& notch, bool island, bool playing, bool timing) {
    if (island) return tag(notch, playing, timing).outset(4, 4);
    return notch.outset(4, 3);
}

ScreenRect openArea(const ScreenRect& notch, bool island) {
    return openShape(notch, island).outset(14, 14);
}

} // namespace notch_frames
