#pragma once
#include "core/AppLauncher.h"

// Applications by desktop-file id ("org.gnome.Rhythmbox3", with or without ".desktop"). A media
// player of that id that runs and can raise its window (MPRIS CanRaise) is asked to (Raise): the
// playing instance first, so that a second window of a browser or a player is never opened.
// Otherwise the application is started through GIO from its installed desktop entry: its Exec line
// is run without a shell and with no files for its field codes, and D-Bus-activatable applications
// are activated instead. The look-up and start run on a short-lived thread of their own, since both
// talk to the session bus; every call there has a short time-out.
class DesktopAppLauncher : public AppLauncher {
public:
    void open(const std::string& id) override;
    // The look-up and start, on the calling thread; true when the application was raised or started.
    static bool openNow(const std::string& id);
    // Raises a running player of this id that can raise itself; true when one was asked to.
    static bool raiseNow(const std::string& id);
};
