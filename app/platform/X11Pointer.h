#pragma once
#include "core/Pointer.h"

// The pointer and the left button from the X server (XQueryPointer on the root window), over the
// whole desktop, in Qt's logical coordinates. Uses the application's own X connection.
class X11Pointer : public Pointer {
public:
    PointerState read() override;

private:
    PointerState last_;
};
