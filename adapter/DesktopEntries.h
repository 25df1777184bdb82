#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tunebridge {

// The installed desktop entries, which play the part of application bundles: an entry's desktop-file
// id (without ".desktop") is the application's identifier and its Name the display name.
class DesktopEntries {
public:
    explicit DesktopEntries(std::vector<std::filesystem::path> applicationDirs);
    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS with /applications, most important first.
    static std::vector<std::filesystem::path> standardDirs();

    // The file of the entry with this id, if installed.
    std::optional<std::filesystem::path> find(const std::string& id) const;
    // The entry's Name in the user's language, or its plain Name; empty when it has none.
    std::string displayName(const std::string& id) const;
    // The entry a running process belongs to: the one it was launched from, else one named after its
    // executable or whose command runs that executable.
    std::optional<std::string> idForProcess(pid_t pid) const;
    // The kernel's short name of a process (its /proc comm), empty when unknown.
    static std::string processName(pid_t pid);

private:
    std::optional<std::string> idForFile(const std::filesystem::path& file) const;
    std::vector<std::filesystem::path> dirs_;
};

} // namespace tunebridge
