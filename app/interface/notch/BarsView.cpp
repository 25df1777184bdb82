#include "BarsView.h"

#include "core/Value.h"
#include "media/SoundLevels.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace qui;

namespace {
constexpr int barCount = 5;
// The bars are small and follow a measurement (or their own slow motion): they are drawn as often as
// the sound levels are pulled, about as often as new levels come, which wakes the application less
// than half as often as the full frame rate while music plays; faster frames would only show more
// steps of the 0.06 s glides between levels.
constexpr int barFrameRate = SoundLevels::pullRate;

View bars(const std::function<double(int)>& value) {
    std::vector<View> row;
    for (int i = 0; i < barCount; ++i)
        row.push_back(Capsule()
                          .fill(white(0.9))
                          .frame({.maxWidth = infinity})
                          .scaleEffect(1, std::clamp(value(i), 0.12, 1.0))
                          .id(i));
    return HStack(VAlign::center, 2, std::move(row));
}

std::size_t keyOf(const std::vector<double>& levels) {
    std::size_t key = levels.size();
    for (double v : levels)
        key = key * 1000003u ^ std::hash<double>{}(v);
    return key;
}
} // namespace

View BarsView(const std::optional<std::vector<double>>& levels, bool playing) {
    if (levels && playing) {
        const std::vector<double> measured = *levels;
        return bars([measured](int i) {
                   return std::size_t(i) < measured.size() ? measured[std::size_t(i)] * 0.86 + 0.14 : 0.14;
               })
            .animation(Animation::linear(0.06).atFrameRate(barFrameRate), keyOf(measured));
    }
    return Periodic(0.22, [playing](double now) {
        const double t = Date::fromUnix(now).sinceReference;
        return bars([playing, t](int i) {
                   return playing ? std::abs(std::sin(1.7 * i + 3.1 * t)) * 0.7 + 0.3 : 0.2;
               })
            .animation(Animation::easeInOut(0.22).atFrameRate(barFrameRate), t);
    });
}

View BarsView(Published<std::optional<std::vector<double>>>& levels, bool playing) {
    return Following<std::optional<std::vector<double>>>(
        levels, [playing](const std::optional<std::vector<double>>& now) { return BarsView(now, playing); });
}
