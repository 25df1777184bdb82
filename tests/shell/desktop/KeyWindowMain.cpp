// A small X client for the web-player skip's end-to-end runs: a normal top-level window with the
// title given as its argument, its process id in _NET_WM_PID, that reports every key it receives.
// Prints "ready" once mapped, then "key KEYSYM shift=0|1 sent=0|1" for each key press
// (sent=1 for events another client sent straight to the window).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* title = argc > 1 ? argv[1] : "key window";
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, 300, 200, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    Xutf8SetWMProperties(display, window, title, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XClassHint hint{const_cast<char*>("keywindow"), const_cast<char*>("KeyWindow")};
    XSetClassHint(display, window, &hint);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            std::printf("ready\n");
        } else if (event.type == KeyPress) {
            const KeySym symbol = XLookupKeysym(&event.xkey, 0);
            const char* name = XKeysymToString(symbol);
            std::printf("key %s shift=%d sent=%d\n", name ? name : "?",
                        (event.xkey.state & ShiftMask) ? 1 : 0, event.xkey.send_event ? 1 : 0);
        }
        std::fflush(stdout);
    }
}
