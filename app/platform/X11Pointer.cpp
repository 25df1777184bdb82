#include "X11Pointer.h"
#include "X11Connections.h"

#include <QGuiApplication>
#include <QScreen>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <utility>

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

X11Pointer::X11Pointer() : display_(openX11Display()) {
    if (!display_) return;
    // Raw events reach every client that asks for them on the root window, whoever has the pointer
    // grabbed (XInput 2.1 and later), and take nothing from anyone: a tap shorter than the 50 ms
    // between two reads is still seen, and so is any motion.
    int event = 0, error = 0, major = 2, minor = 1;
    if (!XQueryExtension(display_, "XInputExtension", &xinputOpcode_, &event, &error)) return;
    if (XIQueryVersion(display_, &major, &minor) != Success || (major == 2 && minor < 1)) return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XFlush(display_);
    rawEvents_ = true;
}

X11Pointer::~X11Pointer() {
    closeX11Display(display_);
}

PointerState X11Pointer::read() {
    Display* display = display_;
    // Without a server the pointer stays where it was last seen.
    if (!display || x11LostDisplay(display)) return last_;
    Activity activity = rawEvents_ ? takeRawEvents(true) : Activity{true, false};
    PointerState state = last_;
    if (activity.moved || std::exchange(stale_, false) || ++readsSinceQuery_ >= queryEvery) {
        readsSinceQuery_ = 0;
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned int mask = 0;
        if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY,
                          &mask))
            last_ = {toLogical(rootX, rootY), (mask & Button1Mask) != 0};
        // Otherwise the pointer is on another X screen: it stays where it was last seen.
        state = last_;
        // The query's round trip has brought in every press made before it.
        if (rawEvents_) activity.leftPress = takeRawEvents(false).leftPress || activity.leftPress;
    }
    state.pressed = activity.leftPress;
    return state;
}

X11Pointer::Activity X11Pointer::takeRawEvents(bool read) {
    Activity activity;
    // Without `read`, only what a query's reply brought in: an event after it is seen at the next
    // read, and no further read of the connection is tried for nothing.
    while (XEventsQueued(display_, read ? QueuedAfterReading : QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != xinputOpcode_) continue;
        if (!XGetEventData(display_, cookie)) continue;
        activity.moved = true;
        if (cookie->evtype == XI_RawButtonPress && static_cast<XIRawEvent*>(cookie->data)->detail == 1)
            activity.leftPress = true;
        XFreeEventData(display_, cookie);
    }
    return activity;
}
