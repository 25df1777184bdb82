#include "SnapshotPicture.h"

#include "ui/Environment.h"

namespace snapshot {
namespace {
using namespace qui;

// The open island hangs this far below the band.
constexpr double openIslandGap = 5;

// The collapsed island tag with nothing playing and no countdown: the physical island's height.
double collapsedIslandHeight(const NotchModel& model) {
    return NotchModel::islandSize(model.notch, false, false).height;
}

QColor srgb(double r, double g, double b) {
    return QColor::fromRgbF(float(r), float(g), float(b));
}

QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(float(opacity));
    return c;
}

// The camera housing: as wide as the band and as tall as the collapsed island, centred on the band.
View imitationIsland(const NotchModel& model) {
    const double height = collapsedIslandHeight(model);
    return ZStack({
                      Capsule().fill(black()),
                      Circle().fill(srgb(0.13, 0.13, 0.13)).frame(9, 9),
                      Circle().fill(srgb(0.1, 0.14, 0.3)).frame(4, 4),
                  })
        .frame(model.notch.width, height)
        .offset(0, (model.notch.height - height) / 2);
}
} // namespace

QSizeF pictureSize(const NotchModel& model) {
    return {620, model.island() ? 300.0 : 270.0};
}

double rootOffset(const NotchModel& model) {
    if (!model.island()) return 0;
    if (model.expanded()) return model.notch.height + openIslandGap;
    return (model.notch.height - collapsedIslandHeight(model)) / 2;
}

View picture(const NotchModel& model, const View& root) {
    const QSizeF size = pictureSize(model);
    std::vector<View> layers{
        LinearGradient({withOpacity(blue, 0.6), withOpacity(purple, 0.5)}, UnitPoint::topLeading,
                       UnitPoint::bottomTrailing),
        root.offset(0, rootOffset(model)),
    };
    if (model.island()) layers.push_back(imitationIsland(model));
    return ZStack(Alignment::top, std::move(layers)).frame(size.width(), size.height());
}

} // namespace snapshot
