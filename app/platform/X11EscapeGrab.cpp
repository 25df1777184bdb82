#include "X11EscapeGrab.h"

#include "X11Connections.h"
#include "X11Errors.h"

#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {
// Caps Lock and Num Lock (Mod2 on every common layout) change nothing about the key.
constexpr unsigned int lockCombinations[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
} // namespace

X11EscapeGrab::X11EscapeGrab(std::function<void()> pressed) : pressed_(std::move(pressed)) {
    display_ = openX11Display();
    if (!display_) return;
    ignoreX11ErrorsOn(display_);
    keycode_ = XKeysymToKeycode(display_, XK_Escape);
    // Without this a held key would repeat as release and press pairs.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { pump(); });
}

X11EscapeGrab::~X11EscapeGrab() {
    if (!display_) return;
    delete notifier_;
    grab(false);
    closeX11Display(display_);
    stopIgnoringX11ErrorsOn(display_);
}

void X11EscapeGrab::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    grab(active);
}

void X11EscapeGrab::grab(bool on) {
    if (!display_ || !keycode_ || x11LostDisplay(display_)) return;
    const Window root = DefaultRootWindow(display_);
    for (unsigned int modifiers : lockCombinations) {
        if (on)
            XGrabKey(display_, keycode_, modifiers, root, False, GrabModeAsync, GrabModeAsync);
        else
            XUngrabKey(display_, keycode_, modifiers, root);
    }
    XFlush(display_);
}

void X11EscapeGrab::pump() {
    if (!display_ || !notifier_->isEnabled()) return;
    bool escape = false;
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyPress && int(event.xkey.keycode) == keycode_) escape = true;
    }
    // A lost server leaves the descriptor readable for good: stop listening.
    if (x11LostDisplay(display_)) notifier_->setEnabled(false);
    if (escape && active_ && pressed_) pressed_();
}
