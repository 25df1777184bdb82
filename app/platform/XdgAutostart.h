#pragma once
#include "core/LoginItem.h"

#include <filesystem>
#include <string>

// The login item as a freedesktop autostart entry, "quillaby.desktop" in the autostart folder of the
// user's configuration home. The entry counts as enabled when it is a readable file that neither
// hides itself ("Hidden=true") nor is switched off for GNOME ("X-GNOME-Autostart-enabled=false").
// Enabling writes our own entry atomically unless an enabled one is already there (an entry written
// by hand is kept as it is); disabling removes the entry. Nothing else in the folder is touched.
class XdgAutostart : public LoginItem {
public:
    // `configHome` is the folder that holds "autostart"; `executable` is started by the entry.
    XdgAutostart(std::filesystem::path configHome, std::filesystem::path executable);
    // The user's configuration home and the running program.
    static XdgAutostart forCurrentUser();

    bool enabled() const override;
    bool enable() override;
    bool disable() override;

    const std::filesystem::path& entry() const { return entry_; }

private:
    std::filesystem::path entry_;
    std::filesystem::path executable_;
};

// `argument` as one argument of a desktop entry's Exec key: quoted, with the quoting escapes and the
// string escapes the desktop entry format asks for, and "%" doubled so it is not taken for a field code.
std::string desktopExecArgument(const std::string& argument);
