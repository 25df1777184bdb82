#include "X11CompositorWatch.h"
#include "X11Connections.h"
#include "X11Fixes.h"

#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <string>

X11CompositorWatch::X11CompositorWatch() {
    display_ = openDisplayWithFixes(nullptr, &fixesEventBase_);
    if (!display_) return;
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display_));
    selection_ = XInternAtom(display_, name.c_str(), False);
    XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), selection_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    // Asked after selecting the notifications, so that no change falls between the two.
    running_ = XGetSelectionOwner(display_, selection_) != None;
    XFlush(display_);
    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { pump(); });
}

X11CompositorWatch::~X11CompositorWatch() {
    if (!display_) return;
    delete notifier_;
    closeX11Display(display_);
}

void X11CompositorWatch::pump() {
    if (!notifier_->isEnabled()) return;
    bool now = running_;
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != fixesEventBase_ + XFixesSelectionNotify) continue;
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (notify.selection != selection_) continue;
        now = notify.subtype == XFixesSetSelectionOwnerNotify && notify.owner != None;
    }
    // A lost server leaves the descriptor readable for good: stop listening.
    if (x11LostDisplay(display_)) notifier_->setEnabled(false);
    if (now == running_) return;
    running_ = now;
    if (changed) changed(now);
}
