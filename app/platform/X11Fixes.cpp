#include "X11Fixes.h"
#include "X11Connections.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

Display* openDisplayWithFixes(const char* name, int* fixesEventBase) {
    Display* display = openX11Display(name);
    if (!display) return nullptr;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, fixesEventBase, &errorBase)) {
        closeX11Display(display);
        return nullptr;
    }
    return display;
}
