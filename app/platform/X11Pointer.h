#pragma once
#include "core/Pointer.h"

typedef struct _XDisplay Display;

// The pointer and the left button from the X server (XQueryPointer on the root window), over the
// whole desktop, in Qt's logical coordinates, and whether the left button was pressed since the last
// read (XInput 2 raw events, where the server has them). Asks on a connection of its own: a query on Qt's
// connection would wake Qt's event-reading thread 20 times a second.
class X11Pointer : public Pointer {
public:
    X11Pointer();
    ~X11Pointer() override;
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    PointerState read() override;

private:
    bool leftPressSinceLastRead();

    Display* display_ = nullptr;
    PointerState last_;
    int xinputOpcode_ = 0;
    bool rawPresses_ = false;
};
