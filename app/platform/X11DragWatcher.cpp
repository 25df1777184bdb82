#include "X11DragWatcher.h"
#include "X11Connections.h"
#include "X11Fixes.h"

#include "X11Errors.h"

#include <QSocketNotifier>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <string_view>

namespace {
bool listsFileURL(std::string_view list) {
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view line = list.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line.size() >= 5 && (line.substr(0, 5) == "file:" || line.substr(0, 5) == "FILE:")) return true;
    }
    return false;
}
} // namespace

X11DragWatcher::X11DragWatcher() {
    display_ = openDisplayWithFixes(nullptr, &fixesEventBase_);
    if (!display_) return;
    // A drag's source may vanish at any moment, and a request about its window then fails.
    ignoreX11ErrorsOn(display_);

    xdndSelection_ = XInternAtom(display_, "XdndSelection", False);
    xdndTypeList_ = XInternAtom(display_, "XdndTypeList", False);
    uriList_ = XInternAtom(display_, "text/uri-list", False);
    answerProperty_ = XInternAtom(display_, "QUILLABY_DRAG_OFFER", False);
    incr_ = XInternAtom(display_, "INCR", False);
    // An unmapped window to receive the answers.
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, 0);
    XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), xdndSelection_,
                               XFixesSetSelectionOwnerNotifyMask);
    XFlush(display_);

    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { pump(); });
}

X11DragWatcher::~X11DragWatcher() {
    if (!display_) return;
    delete notifier_;
    if (!x11LostDisplay(display_)) XDestroyWindow(display_, window_);
    closeX11Display(display_);
    stopIgnoringX11ErrorsOn(display_);
}

long X11DragWatcher::changeCount() {
    pump();
    return count_;
}

bool X11DragWatcher::holdsFileURLs() {
    pump();
    return files_;
}

void X11DragWatcher::pump() {
    if (!display_ || !notifier_->isEnabled()) return;
    // XPending reads what has arrived without waiting.
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == fixesEventBase_ + XFixesSelectionNotify) {
            const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
            if (notify.subtype == XFixesSetSelectionOwnerNotify && notify.owner != None)
                ownerChanged(notify.owner, notify.selection_timestamp);
        } else if (event.type == SelectionNotify && event.xselection.requestor == window_) {
            answered(event.xselection.property, event.xselection.time);
        }
    }
    // A lost server leaves the descriptor readable for good: stop listening.
    if (x11LostDisplay(display_)) notifier_->setEnabled(false);
}

void X11DragWatcher::ownerChanged(unsigned long owner, unsigned long selectionTime) {
    // A newer drag replaces one whose answer is still awaited; that one is never counted.
    pending_.reset();
    const auto listed = typeListHoldsURIs(owner);
    if (listed && !*listed) {
        settle(false);
        return;
    }
    // The owner answers requests stamped with the time it took the selection.
    pending_ = selectionTime;
    XConvertSelection(display_, xdndSelection_, uriList_, answerProperty_, window_, selectionTime);
    XFlush(display_);
}

std::optional<bool> X11DragWatcher::typeListHoldsURIs(unsigned long owner) {
    // Sources with more than three types list them on their window; the rest name them only in the
    // messages they send to the window under the pointer.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, owner, xdndTypeList_, 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success)
        return std::nullopt;
    std::optional<bool> result;
    if (type == XA_ATOM && format == 32) {
        // 32-bit items come back as longs.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        result = false;
        for (unsigned long i = 0; i < count; ++i)
            if (atoms[i] == uriList_) result = true;
    }
    if (data) XFree(data);
    return result;
}

void X11DragWatcher::answered(unsigned long property, unsigned long time) {
    if (!pending_ || *pending_ != time) return; // an answer about an earlier drag
    pending_.reset();
    if (property == None) {
        settle(false);
        return;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool files = false;
    if (XGetWindowProperty(display_, window_, property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success) {
        if (type == incr_)
            files = true; // too long to send at once: a list that long is taken to be of files
        else if (data && format == 8)
            files = listsFileURL(std::string_view(reinterpret_cast<const char*>(data), count));
    }
    if (data) XFree(data);
    settle(files);
}

void X11DragWatcher::settle(bool files) {
    files_ = files;
    ++count_;
}
