#pragma once
#include "core/Applications.h"

// Applications of a freedesktop session: an id is a desktop-file id ("org.gnome.Rhythmbox3", with or
// without ".desktop"), looked up through GIO among the desktop entries of the XDG data folders; an
// entry whose Exec line cannot be read is not an application. It runs when a process's executable is
// the program its Exec line starts; it is started through GIO, on a short-lived thread of its own, as
// activation may talk to the session bus.
class DesktopApplications : public Applications {
public:
    std::optional<std::filesystem::path> pathForApplication(const std::string& id) override;
    std::optional<std::string> value(const std::filesystem::path& app, const std::string& key) override;
    bool isRunning(const std::filesystem::path& app) override;
    void open(const std::filesystem::path& app) override;
};
