#pragma once

typedef struct _XDisplay Display;

// A connection of its own to the X server (`name`, or $DISPLAY when null) that has the XFixes
// extension, whose first event number goes to `fixesEventBase`; null without a server or without
// XFixes. Close it with closeX11Display: it is one of ours (X11Connections.h). Our watchers of selection
// owners each take one.
Display* openDisplayWithFixes(const char* name, int* fixesEventBase);
