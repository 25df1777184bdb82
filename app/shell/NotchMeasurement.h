#pragma once
#include "core/Screens.h"

#include <optional>
#include <string>

// Where the notch is, or the band of the top panel that stands for it, and whether the island
// presentation is used.
struct NotchMeasurement {
    ScreenRect notchRect;
    bool island = false;
    bool operator==(const NotchMeasurement&) const = default;
};

// The user's screen-shape choice.
enum class ScreenShape { automatic = 0, notch = 1, island = 2 };

// The shape asked for: the environment variable QUILLABY_SHAPE when it is exactly "auto", "notch" or
// "island"; otherwise the integer setting "screenShape" (0 when absent). `environment` is the
// variable's value, none when unset. Values other than 0, 1 and 2 count as automatic.
ScreenShape screenShape(const std::optional<std::string>& environment, long long setting);

// Measures the notch on the first screen with a camera housing, else on the main screen, else on the
// first screen; then applies the shape choice. Without a housing the notch is a 190-wide band at the
// top centre, as tall as the top panel and at least 24. None when there is no screen at all.
std::optional<NotchMeasurement> measureNotch(const std::vector<ScreenInfo>& screens,
                                             std::optional<std::size_t> mainIndex, ScreenShape shape);
