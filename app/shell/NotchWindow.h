#pragma once
#include "core/ScreenRect.h"

// The notch panel as the shell's logic sees it. Main thread only.
class NotchWindow {
public:
    virtual ~NotchWindow() = default;
    virtual ScreenRect frame() const = 0;
    // Moves and resizes the panel and redraws it at once.
    virtual void setFrame(const ScreenRect& frame) = 0;
    // The panel has the keyboard focus.
    virtual bool isKey() const = 0;
    // Takes the keyboard focus, for a text field in the panel.
    virtual void makeKey() = 0;
    // Gives the keyboard focus back while the panel stays visible.
    virtual void resignKey() = 0;
};
