#include "X11Pointer.h"

#include <QGuiApplication>
#include <QScreen>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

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

X11Pointer::X11Pointer() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    // Raw button events reach every client that asks for them on the root window, whoever has the
    // pointer grabbed, and take nothing from anyone: a tap shorter than the 50 ms between two reads
    // is still seen.
    int event = 0, error = 0, major = 2, minor = 0;
    if (!XQueryExtension(display_, "XInputExtension", &xinputOpcode_, &event, &error)) return;
    if (XIQueryVersion(display_, &major, &minor) != Success) return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XFlush(display_);
    rawPresses_ = true;
}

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
    // The query's round trip has brought in every press made before it.
    PointerState state = last_;
    state.pressed = rawPresses_ && leftPressSinceLastRead();
    return state;
}

bool X11Pointer::leftPressSinceLastRead() {
    bool pressed = false;
    // Only what the query's reply brought in: a press after it is seen at the next read, and no
    // further read of the connection is tried for nothing.
    while (XEventsQueued(display_, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != xinputOpcode_) continue;
        if (!XGetEventData(display_, cookie)) continue;
        if (cookie->evtype == XI_RawButtonPress && static_cast<XIRawEvent*>(cookie->data)->detail == 1)
            pressed = true;
        XFreeEventData(display_, cookie);
    }
    return pressed;
}
