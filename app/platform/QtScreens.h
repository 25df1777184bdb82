#pragma once
#include "core/Screens.h"

// The displays as Qt reports them. Linux screens report no camera housing: every screen has a safe
// area inset of 0, and the visible frame is the screen less the desktop's panels (_NET_WORKAREA).
class QtScreens : public Screens {
public:
    std::vector<ScreenInfo> all() const override;
    std::optional<std::size_t> mainIndex() const override;
};
