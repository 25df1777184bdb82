#pragma once
#include "AppLauncher.h"

// Applications by desktop-file id ("org.gnome.Rhythmbox3", with or without ".desktop"), started
// through GIO from their installed desktop entry: its Exec line is run without a shell and with no
// files for its field codes, and D-Bus-activatable applications are activated instead. The look-up
// and start run on a short-lived thread of their own, since activation talks to the session bus.
class DesktopAppLauncher : public AppLauncher {
public:
    void open(const std::string& id) override;
    // The look-up and start, on the calling thread; true when the application was started.
    static bool openNow(const std::string& id);
};
