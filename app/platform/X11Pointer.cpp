#include "X11Pointer.h"

#include <QGuiApplication>
#include <QScreen>
#include <X11/Xlib.h>

namespace {
// Qt keeps a screen's top-left corner in device pixels and scales its size; positions within a screen
// scale about that corner.
ScreenPoint toLogical(int x, int y) {
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const double ratio = screen->devicePixelRatio();
        const QRect native(logical.topLeft(), logical.size() * ratio);
        if (!native.contains(x, y)) continue;
        return {logical.x() + (x - logical.x()) / ratio, logical.y() + (y - logical.y()) / ratio};
    }
    return {double(x), double(y)};
}
} // namespace

X11Pointer::X11Pointer() : display_(XOpenDisplay(nullptr)) {}

X11Pointer::~X11Pointer() {
    if (display_) XCloseDisplay(display_);
}

PointerState X11Pointer::read() {
    Display* display = display_;
    if (!display) return last_;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY,
                       &mask))
        return last_; // the pointer is on another X screen
    last_ = {toLogical(rootX, rootY), (mask & Button1Mask) != 0};
    return last_;
}
