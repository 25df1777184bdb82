#pragma once
#include <optional>
#include <string>
#include <sys/types.h>

// The installed desktop entries as GIO indexes them ($XDG_DATA_HOME and $XDG_DATA_DIRS), which play
// the part of application bundles: an entry's desktop-file id without ".desktop" is the application's
// identifier and its Name the display name.
namespace desktop_entries {

// Whether an entry with this id is installed (and GIO would launch it).
bool installed(const std::string& id);
// The entry's Name in the user's language, or its plain Name; empty when there is no such entry.
std::string displayName(const std::string& id);
// The entry a running process belongs to: the one it was launched from, else one named after its
// executable, else one whose TryExec or Exec runs that executable.
std::optional<std::string> idForProcess(pid_t pid);

} // namespace desktop_entries
