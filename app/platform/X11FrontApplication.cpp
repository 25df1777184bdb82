#include "X11FrontApplication.h"
#include "X11Connections.h"

#include "DesktopEntryIds.h"
#include "core/Ascii.h"

#include <algorithm>
// Xlib's macros come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
// The raw bytes of a window property, empty when it is missing.
std::string property(Display* display, Window window, Atom name, Atom type = AnyPropertyType) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (format == 8) out.assign(reinterpret_cast<const char*>(data), count);
        if (format == 32 && count > 0) {
            const auto value = reinterpret_cast<const unsigned long*>(data)[0];
            out.assign(reinterpret_cast<const char*>(&value), sizeof value);
        }
    }
    if (data) XFree(data);
    return out;
}

unsigned long cardinal(const std::string& bytes) {
    unsigned long value = 0;
    if (bytes.size() == sizeof value) std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(&value));
    return value;
}
} // namespace

X11FrontApplication::X11FrontApplication(const std::string& display)
    : display_(openX11Display(display.empty() ? nullptr : display.c_str())) {}

X11FrontApplication::~X11FrontApplication() {
    closeX11Display(display_);
}

std::optional<RunningApplication> X11FrontApplication::front() {
    if (!display_ || x11LostDisplay(display_)) return std::nullopt;
    const Window root = DefaultRootWindow(display_);
    Window window =
        cardinal(property(display_, root, XInternAtom(display_, "_NET_ACTIVE_WINDOW", False), XA_WINDOW));
    if (!window) {
        int revert = 0;
        XGetInputFocus(display_, &window, &revert);
        if (window == PointerRoot) window = None;
    }
    // The focus may rest on a child of the application's top-level window.
    const Atom wmClass = XA_WM_CLASS;
    const Atom wmPid = XInternAtom(display_, "_NET_WM_PID", False);
    auto isClient = [&](Window w) {
        return !property(display_, w, wmClass, XA_STRING).empty() ||
               !property(display_, w, wmPid, XA_CARDINAL).empty();
    };
    while (window && window != root && !isClient(window)) {
        Window parentRoot = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, window, &parentRoot, &parent, &children, &count)) break;
        if (children) XFree(children);
        window = parent;
    }
    if (!window || window == root) return std::nullopt;

    const std::string gtkId = property(display_, window, XInternAtom(display_, "_GTK_APPLICATION_ID", False));
    const std::string classes = property(display_, window, wmClass, XA_STRING);
    const std::string instance = classes.substr(0, classes.find('\0'));
    const std::string klass =
        classes.find('\0') == std::string::npos ? "" : std::string(classes.c_str() + instance.size() + 1);
    const auto pid =
        cardinal(property(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL));

    std::string id;
    for (const auto& candidate : {gtkId, klass, ascii::lowered(klass), instance, ascii::lowered(instance)})
        if (!candidate.empty() && desktop_entries::installed(candidate)) {
            id = candidate;
            break;
        }
    if (id.empty() && pid > 0)
        if (auto found = desktop_entries::idForProcess(pid_t(pid))) id = *found;
    const std::string name = id.empty() ? "" : desktop_entries::displayName(id);

    if (id.empty()) id = !gtkId.empty() ? gtkId : klass;
    if (id.empty()) return std::nullopt;
    return RunningApplication{id, name};
}
