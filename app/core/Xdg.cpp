#include "Xdg.h"

#include "Files.h"

#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace xdg {
namespace fs = std::filesystem;

fs::path home() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (auto* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

static fs::path fromEnv(const char* var, const fs::path& fallback) {
    const char* v = std::getenv(var);
    if (v && *v == '/') return v;
    return fallback;
}

fs::path configHome() {
    return fromEnv("XDG_CONFIG_HOME", home() / ".config");
}
fs::path dataHome() {
    return fromEnv("XDG_DATA_HOME", home() / ".local" / "share");
}

std::optional<fs::path> downloads() {
    fs::path folder = home() / "Downloads";
    if (auto text = files::read(configHome() / "user-dirs.dirs")) {
        std::istringstream lines(*text);
        std::string line;
        while (std::getline(lines, line)) {
            const std::string key = "XDG_DOWNLOAD_DIR=";
            if (line.rfind(key, 0) != 0) continue;
            std::string value = line.substr(key.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (value.rfind("$HOME", 0) == 0)
                folder = home().string() + value.substr(5);
            else if (!value.empty() && value[0] == '/')
                folder = value;
        }
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

fs::path temporaryFolder() {
    const char* kept = std::getenv(userTemporaryVariable);
    if (kept && *kept) return kept;
    return fs::temp_directory_path();
}
} // namespace xdg
