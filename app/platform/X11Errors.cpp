#include "X11Errors.h"

#include <X11/Xlib.h>
#include <set>

namespace {
std::set<Display*>& quietDisplays() {
    static std::set<Display*> displays;
    return displays;
}
XErrorHandler previousHandler = nullptr;

int dropQuietErrors(Display* display, XErrorEvent* error) {
    if (quietDisplays().count(display)) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}
} // namespace

void ignoreX11ErrorsOn(Display* display) {
    if (quietDisplays().empty()) {
        XErrorHandler before = XSetErrorHandler(dropQuietErrors);
        if (before != dropQuietErrors) previousHandler = before;
    }
    quietDisplays().insert(display);
}

void stopIgnoringX11ErrorsOn(Display* display) {
    quietDisplays().erase(display);
}
