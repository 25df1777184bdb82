#include "X11BrowserWindows.h"

#include "AccessibleFocus.h"
#include "DesktopEntryIds.h"
#include "X11Connections.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {
// The browsers the skip knows, by the names their desktop entries have on Linux. Safari and Arc have
// no Linux build; Chromium is the open build of Chrome and answers to the same shortcut.
const std::map<std::string, std::string>& browserTable() {
    static const std::map<std::string, std::string> table{
        {"google-chrome", "com.google.Chrome"},
        {"google-chrome-stable", "com.google.Chrome"},
        {"google-chrome-beta", "com.google.Chrome"},
        {"com.google.Chrome", "com.google.Chrome"},
        {"chromium", "com.google.Chrome"},
        {"chromium-browser", "com.google.Chrome"},
        {"org.chromium.Chromium", "com.google.Chrome"},
        {"chromium_chromium", "com.google.Chrome"},
        {"microsoft-edge", "com.microsoft.edgemac"},
        {"microsoft-edge-stable", "com.microsoft.edgemac"},
        {"com.microsoft.Edge", "com.microsoft.edgemac"},
        {"brave-browser", "com.brave.Browser"},
        {"com.brave.Browser", "com.brave.Browser"},
        {"brave_brave", "com.brave.Browser"},
        {"firefox", "org.mozilla.firefox"},
        {"firefox-esr", "org.mozilla.firefox"},
        {"org.mozilla.firefox", "org.mozilla.firefox"},
        {"firefox_firefox", "org.mozilla.firefox"},
        {"vivaldi-stable", "com.vivaldi.Vivaldi"},
        {"vivaldi", "com.vivaldi.Vivaldi"},
        {"com.vivaldi.Vivaldi", "com.vivaldi.Vivaldi"},
        {"opera", "com.operasoftware.Opera"},
        {"com.opera.Opera", "com.operasoftware.Opera"},
        {"opera_opera", "com.operasoftware.Opera"},
    };
    return table;
}

std::string withoutDesktopSuffix(std::string id) {
    constexpr std::string_view suffix = ".desktop";
    if (id.size() > suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
        id.resize(id.size() - suffix.size());
    return id;
}

// The virtual key codes the skip uses, by their X keysym names.
const char* keyNameFor(std::uint16_t keyCode) {
    return keyCode == 45 ? "n" : nullptr;
}

// One property of a window as raw items; empty when it is absent or of another type.
template <class Item>
std::vector<Item> property(Display* display, ::Window window, Atom name, Atom type, int format) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Item> items;
    if (XGetWindowProperty(display, window, name, 0, 1 << 16, False, type, &actualType, &actualFormat, &count,
                           &after, &data) == Success &&
        data && actualType == type && actualFormat == format) {
        // Xlib hands 32-bit items as longs.
        if (format == 32) {
            auto* longs = reinterpret_cast<unsigned long*>(data);
            items.assign(longs, longs + count);
        } else {
            auto* bytes = reinterpret_cast<Item*>(data);
            items.assign(bytes, bytes + count);
        }
    }
    if (data) XFree(data);
    return items;
}

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// Whether `inner` is `outer` or inside it.
bool within(Display* display, ::Window inner, ::Window outer) {
    for (int depth = 0; inner != None && depth < 64; ++depth) {
        if (inner == outer) return true;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, inner, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        inner = parent;
    }
    return false;
}
} // namespace

X11BrowserWindows::X11BrowserWindows(std::shared_ptr<Keyboard> keyboard)
    : keyboard_(std::move(keyboard)), display_(openX11Display()) {}

X11BrowserWindows::~X11BrowserWindows() {
    closeX11Display(display_);
}

std::optional<std::string> X11BrowserWindows::browserFor(const std::string& appId) {
    const auto& table = browserTable();
    auto found = table.find(withoutDesktopSuffix(appId));
    if (found == table.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> X11BrowserWindows::browser(const std::string& appId) const {
    return browserFor(appId);
}

bool X11BrowserWindows::trusted() const {
    return keyboard_->canPost();
}

std::optional<std::string> X11BrowserWindows::appIdOf(int pid) {
    auto known = pidApps_.find(pid);
    if (known != pidApps_.end()) return known->second;
    auto id = desktop_entries::idForProcess(pid);
    pidApps_.emplace(pid, id);
    return id;
}

std::optional<BrowserWindows::Window> X11BrowserWindows::window(const std::string& appId) {
    if (!display_ || x11LostDisplay(display_)) return std::nullopt;
    const std::string wanted = withoutDesktopSuffix(appId);
    const ::Window root = DefaultRootWindow(display_);
    const Atom pidAtom = atom(display_, "_NET_WM_PID");
    auto pidOf = [&](::Window w) {
        auto pids = property<unsigned long>(display_, w, pidAtom, XA_CARDINAL, 32);
        return pids.empty() ? 0 : static_cast<int>(pids.front());
    };
    auto belongs = [&](int pid) { return pid > 0 && appIdOf(pid) == wanted; };

    // Processes come and go: what a pid was is asked afresh on every check.
    pidApps_.clear();
    auto active =
        property<unsigned long>(display_, root, atom(display_, "_NET_ACTIVE_WINDOW"), XA_WINDOW, 32);
    if (!active.empty() && active.front() != None) {
        const auto w = static_cast<::Window>(active.front());
        if (int pid = pidOf(w); belongs(pid)) return Window{w, pid};
    }
    const Atom typeAtom = atom(display_, "_NET_WM_WINDOW_TYPE");
    const Atom normal = atom(display_, "_NET_WM_WINDOW_TYPE_NORMAL");
    for (unsigned long item :
         property<unsigned long>(display_, root, atom(display_, "_NET_CLIENT_LIST"), XA_WINDOW, 32)) {
        const auto w = static_cast<::Window>(item);
        const int pid = pidOf(w);
        if (!belongs(pid)) continue;
        auto types = property<unsigned long>(display_, w, typeAtom, XA_ATOM, 32);
        if (!types.empty() && std::find(types.begin(), types.end(), normal) == types.end()) continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, w, &attributes) || attributes.map_state != IsViewable) continue;
        return Window{w, pid};
    }
    return std::nullopt;
}

std::optional<std::string> X11BrowserWindows::title(const Window& window) {
    if (!display_ || x11LostDisplay(display_)) return std::nullopt;
    const auto w = static_cast<::Window>(window.id);
    auto utf8 = property<char>(display_, w, atom(display_, "_NET_WM_NAME"), atom(display_, "UTF8_STRING"), 8);
    if (!utf8.empty()) return std::string(utf8.begin(), utf8.end());
    XTextProperty text{};
    if (!XGetWMName(display_, w, &text) || !text.value) return std::nullopt;
    std::optional<std::string> name;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display_, &text, &list, &count) >= Success && list && count > 0)
        name = std::string(list[0]);
    if (list) XFreeStringList(list);
    XFree(text.value);
    return name;
}

void X11BrowserWindows::focusedRole(const Window& window,
                                    std::function<void(std::optional<std::string> role)> done) {
    AccessibleFocus::roleFor(window.pid, std::move(done));
}

void X11BrowserWindows::pressWithShift(const Window& window, std::uint16_t keyCode) {
    const char* name = keyNameFor(keyCode);
    if (!display_ || !name || x11LostDisplay(display_)) return;
    const auto target = static_cast<::Window>(window.id);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus != None && focus != PointerRoot && within(display_, focus, target)) {
        // The window has the keyboard: a press through the server reaches it like a typed key.
        keyboard_->post({name, KeyStroke::shift});
        return;
    }
    // Another window has the keyboard: the events go to the browser's window alone, never through the
    // focus, so that the key cannot land anywhere else.
    const KeyCode key = XKeysymToKeycode(display_, XStringToKeysym(name));
    if (!key) return; // no such key on this keyboard: skipped
    for (bool down : {true, false}) {
        XEvent any{};
        XKeyEvent& event = any.xkey;
        event.type = down ? KeyPress : KeyRelease;
        event.display = display_;
        event.window = target;
        event.root = DefaultRootWindow(display_);
        event.subwindow = None;
        event.time = CurrentTime;
        event.same_screen = True;
        event.keycode = key;
        event.state = ShiftMask;
        XSendEvent(display_, target, False, down ? KeyPressMask : KeyReleaseMask, &any);
    }
    XFlush(display_);
}
