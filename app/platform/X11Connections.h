#pragma once

typedef struct _XDisplay Display;

// Our own connections to the X server (the clipboard reader's, the pointer's, the watchers', the
// key grab's, the keyboard's), and what becomes of them when the server goes away: a logout, a
// display server restart, an SSH forward dropping.
//
// Xlib's answer to a broken connection is to end the process with exit() on whichever thread
// noticed, and Qt installs a handler that does the same. A worker thread ending the process that
// way races the main thread's own ending: static objects are torn down under both, and the last
// note typed may never reach the disk. So a connection opened here is only marked lost: the Xlib
// call that broke and every later one return without effect, the code using it checks
// `x11LostDisplay` and stops (a worker thread then ends, a watcher stops listening), and ending the
// process is left to the main thread, where Qt notices that its own connection has gone.
//
// A broken connection of somebody else's (Qt's own, a library's) still goes to the handler that was
// installed before, on the main thread; on any other thread it waits there for the main thread to
// end the process.

// `name` null means $DISPLAY; null when there is no server.
Display* openX11Display(const char* name = nullptr);
// Closes a display from `openX11Display`, lost or not. No other Xlib call may be made on a lost
// display from a thread other than the one that met the loss: Xlib leaves it locked for that one.
void closeX11Display(Display* display);
// Whether the server of `display` has gone; a display of somebody else's is never lost here.
bool x11LostDisplay(Display* display);
