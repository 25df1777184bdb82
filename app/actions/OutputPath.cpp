#include "OutputPath.h"

#include "Prefs.h"
#include "core/Xdg.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
fs::path resultFolder(const fs::path& input) {
    fs::path folder = fs::absolute(input).parent_path();
    bool toDownloads = Prefs::saveToDownloads();
    if (!toDownloads) toDownloads = ::access(folder.c_str(), W_OK) != 0;
    if (!toDownloads) return folder;
    if (auto downloads = xdg::downloads()) return *downloads;
    return xdg::temporaryFolder();
}

fs::path candidate(const fs::path& folder, const std::string& name, const std::string& ext, bool isFolder) {
    return folder / (isFolder ? name : name + "." + ext);
}

bool occupied(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}
} // namespace

fs::path outputPath(const fs::path& input, const std::string& suffix, const std::string& ext, bool isFolder) {
    const fs::path folder = resultFolder(input);
    std::string base = input.filename().string();
    if (auto dot = base.rfind('.'); dot != std::string::npos && dot > 0) base = base.substr(0, dot);
    const std::string name = suffix.empty() ? base : base + " " + suffix;
    fs::path path = candidate(folder, name, ext, isFolder);
    for (int counter = 2; occupied(path); ++counter)
        path = candidate(folder, name + " " + std::to_string(counter), ext, isFolder);
    return path;
}
