#pragma once
#include "core/Pointer.h"

typedef struct _XDisplay Display;

// The pointer and the left button from the X server (XQueryPointer on the root window), over the
// whole desktop, in Qt's logical coordinates, and whether the left button was pressed since the last
// read (XInput 2 raw events, where the server has them). Asks on a connection of its own: a query on Qt's
// connection would wake Qt's event-reading thread 20 times a second.
//
// The raw events also tell when the pointer moved or a button changed: while neither happened, a read
// answers what the last query found instead of waiting for the server, so a pointer at rest costs no
// round trip. A pointer moved without an input event (another program warping it) is seen by the
// query every `queryEvery` reads, or at the next read once moved() says so.
class X11Pointer : public Pointer {
public:
    X11Pointer();
    ~X11Pointer() override;
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    PointerState read() override;
    void moved() override { stale_ = true; }

    static constexpr int queryEvery = 10;

private:
    struct Activity {
        bool moved = false;     // the pointer moved, or a button went up or down
        bool leftPress = false; // the left button went down
    };
    // Takes the raw events that have come in: with `read`, also those the server sent that are not
    // read yet (without waiting); otherwise only those already read, as a query's reply brings them.
    Activity takeRawEvents(bool read);

    Display* display_ = nullptr;
    PointerState last_;
    int xinputOpcode_ = 0;
    bool rawEvents_ = false;
    int readsSinceQuery_ = 0;
    bool stale_ = false;
};
