#pragma once
#include "ScreenRect.h"

#include <cstddef>
#include <optional>
#include <vector>

// One display as the window system reports it.
struct ScreenInfo {
    ScreenRect frame;
    // The frame less the desktop's own panels and docks.
    ScreenRect visibleFrame;
    // How far a camera housing cuts into the top edge; 0 on a screen without one.
    double safeAreaTop = 0;
    // The parts of the top band left and right of a camera housing, when the screen has one.
    std::optional<ScreenRect> auxiliaryTopLeft;
    std::optional<ScreenRect> auxiliaryTopRight;
};

// The displays of the desktop. Main thread only.
class Screens {
public:
    virtual ~Screens() = default;
    // Every display, in the window system's order.
    virtual std::vector<ScreenInfo> all() const = 0;
    // The index in all() of the main (primary) display, if the system names one.
    virtual std::optional<std::size_t> mainIndex() const = 0;
};
