#include "X11Connections.h"

#include <X11/Xlib.h>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {
struct Registry {
    std::mutex mutex;
    std::map<Display*, std::unique_ptr<std::atomic<bool>>> lost;
};

Registry& registry() {
    // Never destroyed: a handler may still run on another thread while the process ends.
    static auto* r = new Registry;
    return *r;
}

std::atomic<XIOErrorHandler> previousHandler{nullptr};

bool ours(Display* display) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.lost.count(display) > 0;
}

// Called by Xlib first when a connection breaks; for ours, the exit handler below runs next.
int onBrokenConnection(Display* display) {
    if (ours(display)) return 0;
    if (::gettid() == ::getpid())
        if (auto previous = previousHandler.load()) return previous(display);
    // Not ours and not on the main thread: this thread must not end the process. The server has
    // gone for the main thread too, which ends it shortly.
    for (;;)
        ::pause();
}

// Returning lets the call that broke, and every later call on the connection, fail quietly.
void markLost(Display*, void* flag) {
    static_cast<std::atomic<bool>*>(flag)->store(true);
}

void installHandler() {
    const XIOErrorHandler before = XSetIOErrorHandler(onBrokenConnection);
    if (before != onBrokenConnection) previousHandler.store(before);
}
} // namespace

Display* openX11Display(const char* name) {
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    auto flag = std::make_unique<std::atomic<bool>>(false);
    XSetIOErrorExitHandler(display, markLost, flag.get());
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        r.lost[display] = std::move(flag);
    }
    // Again at every opening: the application object replaces the handler when it connects.
    installHandler();
    return display;
}

void closeX11Display(Display* display) {
    if (!display) return;
    if (x11LostDisplay(display))
        // Xlib keeps the connection locked for the thread that met the loss, expecting the process
        // to end; a call from any other thread would wait for ever. Only the socket is let go.
        ::close(ConnectionNumber(display));
    else
        XCloseDisplay(display);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.lost.erase(display);
}

bool x11LostDisplay(Display* display) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.lost.find(display);
    return found != r.lost.end() && found->second->load();
}
