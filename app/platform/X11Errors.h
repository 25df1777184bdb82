#pragma once

typedef struct _XDisplay Display;

// Errors on the connections of our own watchers are expected (a window that went away, a key that
// another program has grabbed) and are dropped; any other connection's still go to the handler that
// was installed before. Main thread only.
void ignoreX11ErrorsOn(Display* display);
void stopIgnoringX11ErrorsOn(Display* display);
