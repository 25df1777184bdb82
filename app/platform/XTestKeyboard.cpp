#include "XTestKeyboard.h"
#include "X11Connections.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <vector>

XTestKeyboard::XTestKeyboard() : display_(openX11Display()) {
    if (!display_) return;
    int event = 0, error = 0, major = 0, minor = 0;
    xtest_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
}

XTestKeyboard::~XTestKeyboard() {
    closeX11Display(display_);
}

bool XTestKeyboard::canPost() {
    return display_ && xtest_ && !x11LostDisplay(display_);
}

bool XTestKeyboard::post(const KeyStroke& stroke) {
    if (!canPost()) return false;
    auto code = [this](const char* name) -> unsigned {
        const KeySym sym = XStringToKeysym(name);
        return sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    };
    const unsigned key = code(stroke.key.c_str());
    if (!key) return false;
    static const std::pair<unsigned, const char*> modifierKeys[] = {
        {KeyStroke::control, "Control_L"},
        {KeyStroke::shift, "Shift_L"},
        {KeyStroke::alt, "Alt_L"},
        {KeyStroke::super, "Super_L"},
    };
    std::vector<unsigned> held;
    for (const auto& [flag, name] : modifierKeys) {
        if (!(stroke.modifiers & flag)) continue;
        const unsigned modifier = code(name);
        if (!modifier) return false;
        held.push_back(modifier);
    }
    for (unsigned m : held)
        XTestFakeKeyEvent(display_, m, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    for (auto m = held.rbegin(); m != held.rend(); ++m)
        XTestFakeKeyEvent(display_, *m, False, CurrentTime);
    // Sent, not waited for: the requests need no reply.
    XFlush(display_);
    return true;
}
