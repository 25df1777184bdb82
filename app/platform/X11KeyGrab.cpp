#include "X11KeyGrab.h"

#include "X11Connections.h"
#include "X11Errors.h"

#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {
// Caps Lock and Num Lock (Mod2 on every common layout) change nothing about the key.
constexpr unsigned int lockCombinations[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
} // namespace

X11KeyGrab::X11KeyGrab(std::vector<Key> keys) {
    display_ = openX11Display();
    if (!display_) return;
    ignoreX11ErrorsOn(display_);
    for (Key& key : keys)
        if (const int keycode = XKeysymToKeycode(display_, key.keysym))
            keys_.push_back({keycode, key.control ? ControlMask : 0u, std::move(key.pressed)});
    // Without this a held key would repeat as release and press pairs.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { pump(); });
}

X11KeyGrab::~X11KeyGrab() {
    if (!display_) return;
    delete notifier_;
    grab(false);
    closeX11Display(display_);
    stopIgnoringX11ErrorsOn(display_);
}

void X11KeyGrab::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    grab(active);
}

void X11KeyGrab::grab(bool on) {
    if (!display_ || keys_.empty() || x11LostDisplay(display_)) return;
    const Window root = DefaultRootWindow(display_);
    for (const Grabbed& key : keys_)
        for (unsigned int locks : lockCombinations) {
            if (on)
                XGrabKey(display_, key.keycode, key.modifiers | locks, root, False, GrabModeAsync,
                         GrabModeAsync);
            else
                XUngrabKey(display_, key.keycode, key.modifiers | locks, root);
        }
    XFlush(display_);
}

void X11KeyGrab::pump() {
    if (!display_ || !notifier_->isEnabled()) return;
    std::vector<const Grabbed*> pressed;
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress) continue;
        const unsigned int modifiers = event.xkey.state & ~(LockMask | Mod2Mask);
        for (const Grabbed& key : keys_)
            if (int(event.xkey.keycode) == key.keycode && modifiers == key.modifiers) pressed.push_back(&key);
    }
    // A lost server leaves the descriptor readable for good: stop listening.
    if (x11LostDisplay(display_)) notifier_->setEnabled(false);
    if (!active_) return;
    for (const Grabbed* key : pressed)
        if (key->pressed) key->pressed();
}
