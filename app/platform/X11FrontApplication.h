#pragma once
#include "core/FrontApplication.h"

#include <string>

typedef struct _XDisplay Display;

// The application of the active window, by the window manager's _NET_ACTIVE_WINDOW (else the window
// with the input focus): its desktop entry found through the window's GTK application id, else its
// WM_CLASS, else the desktop entry its _NET_WM_PID process was started from. The entry's id is the
// application's identifier and its Name the display name. Password managers are reported under
// their products' well-known identifiers (see the table in the source), whatever their desktop ids.
// Reads ask the X server only, never another application. Without a display there is none.
class X11FrontApplication : public FrontApplication {
public:
    // `display` is an X display name; empty means $DISPLAY.
    explicit X11FrontApplication(const std::string& display = {});
    ~X11FrontApplication() override;
    X11FrontApplication(const X11FrontApplication&) = delete;
    X11FrontApplication& operator=(const X11FrontApplication&) = delete;

    std::optional<RunningApplication> front() override;

private:
    Display* display_ = nullptr;
};
