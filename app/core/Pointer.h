#pragma once
#include "ScreenRect.h"

// The global pointer as last seen, wherever it is on the desktop.
struct PointerState {
    ScreenPoint location;
    bool leftButtonDown = false;
    // The left button went down since the previous read, even when it is up again by now.
    bool pressed = false;
};

// Reads the pointer anywhere on the desktop, not only over this application's windows. Main thread
// only; a read is a quick poll.
class Pointer {
public:
    virtual ~Pointer() = default;
    virtual PointerState read() = 0;
    // The window system said the pointer moved (it came onto one of our windows): the next read
    // looks at it afresh, also where a read would otherwise answer what it saw last.
    virtual void moved() {}
};
