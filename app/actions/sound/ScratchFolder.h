#pragma once
#include <filesystem>

// A private folder for the intermediate files of one conversion: a fresh UUID-named folder in the
// temporary directory, removed with everything in it when the conversion ends, however it ends.
class ScratchFolder {
public:
    // Throws std::system_error with the system's description when the folder cannot be made.
    ScratchFolder();
    // A failure to remove it is ignored: the conversion's outcome does not depend on it.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
