#include "DesktopEntries.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

namespace tunebridge {
namespace fs = std::filesystem;
namespace {

// Desktop files and /proc entries are small; a cap keeps a strange file from costing much.
constexpr std::streamsize readCap = 256 * 1024;
constexpr int scanCap = 5000;

std::string readCapped(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(readCap, '\0');
    in.read(text.data(), readCap);
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> entryKeys(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::string text = readCapped(file);
    bool inEntry = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        size_t eq = line.find('=');
        if (!inEntry || eq == std::string::npos) continue;
        keys.emplace(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    return keys;
}

// The locale names to try for a localised key, most specific first: lang_COUNTRY@MODIFIER,
// lang_COUNTRY, lang@MODIFIER, lang.
std::vector<std::string> localeKeys() {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    for (const char* v : vars) {
        const char* value = std::getenv(v);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::string modifier;
    if (size_t at = locale.find('@'); at != std::string::npos) {
        modifier = locale.substr(at);
        locale.erase(at);
    }
    if (size_t dot = locale.find('.'); dot != std::string::npos) locale.erase(dot);
    std::string lang = locale.substr(0, locale.find('_'));
    std::vector<std::string> keys;
    if (!modifier.empty() && locale != lang) keys.push_back(locale + modifier);
    if (locale != lang) keys.push_back(locale);
    if (!modifier.empty()) keys.push_back(lang + modifier);
    keys.push_back(lang);
    return keys;
}

// The program an Exec or TryExec line runs, without its folder.
std::string programOf(const std::string& command) {
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false, any = false;
    for (size_t i = 0; i < command.size(); ++i) {
        char c = command[i];
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == '\\' && quoted && i + 1 < command.size()) {
            token += command[++i];
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any || !token.empty()) tokens.push_back(token);
            token.clear();
            any = false;
        } else {
            token += c;
        }
    }
    if (any || !token.empty()) tokens.push_back(token);
    size_t i = 0;
    if (i < tokens.size() && fs::path(tokens[i]).filename() == "env") {
        ++i;
        while (i < tokens.size() && tokens[i].find('=') != std::string::npos)
            ++i;
    }
    if (i >= tokens.size()) return {};
    return fs::path(tokens[i]).filename().string();
}

std::string environValue(const std::string& environ, const std::string& name) {
    std::string prefix = name + "=";
    size_t pos = 0;
    while (pos < environ.size()) {
        size_t end = environ.find('\0', pos);
        if (end == std::string::npos) end = environ.size();
        if (environ.compare(pos, prefix.size(), prefix) == 0)
            return environ.substr(pos + prefix.size(), end - pos - prefix.size());
        pos = end + 1;
    }
    return {};
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

DesktopEntries::DesktopEntries(std::vector<fs::path> applicationDirs) : dirs_(std::move(applicationDirs)) {}

std::vector<fs::path> DesktopEntries::standardDirs() {
    std::vector<fs::path> dirs;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome)
        dirs.push_back(fs::path(dataHome) / "applications");
    else if (home && *home)
        dirs.push_back(fs::path(home) / ".local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t end = list.find(':', pos);
        if (end == std::string::npos) end = list.size();
        if (end > pos) dirs.push_back(fs::path(list.substr(pos, end - pos)) / "applications");
        pos = end + 1;
    }
    return dirs;
}

std::optional<fs::path> DesktopEntries::find(const std::string& id) const {
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") return std::nullopt;
    std::error_code ec;
    for (const auto& dir : dirs_) {
        fs::path file = dir / (id + ".desktop");
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::string DesktopEntries::displayName(const std::string& id) const {
    auto file = find(id);
    if (!file) return {};
    auto keys = entryKeys(*file);
    for (const auto& locale : localeKeys())
        if (auto it = keys.find("Name[" + locale + "]"); it != keys.end()) return it->second;
    if (auto it = keys.find("Name"); it != keys.end()) return it->second;
    return {};
}

std::optional<std::string> DesktopEntries::idForFile(const fs::path& file) const {
    std::string name = file.filename().string();
    if (!endsWith(name, ".desktop")) return std::nullopt;
    // Inside an applications folder the id is the relative path with '/' turned into '-'.
    for (const auto& dir : dirs_) {
        auto rel = file.lexically_relative(dir);
        if (rel.empty() || rel.begin()->string() == "..") continue;
        std::string id = rel.generic_string();
        for (char& c : id)
            if (c == '/') c = '-';
        return id.substr(0, id.size() - 8);
    }
    return name.substr(0, name.size() - 8);
}

std::string DesktopEntries::processName(pid_t pid) {
    return trim(readCapped("/proc/" + std::to_string(pid) + "/comm").substr(0, 64));
}

std::optional<std::string> DesktopEntries::idForProcess(pid_t pid) const {
    if (pid <= 0) return std::nullopt;
    fs::path proc = "/proc/" + std::to_string(pid);

    // Launchers that follow GLib's convention leave the entry in the environment, with the pid it
    // was started as (children inherit the variable, so the pid must match).
    std::string environ = readCapped(proc / "environ");
    std::string launched = environValue(environ, "GIO_LAUNCHED_DESKTOP_FILE");
    if (!launched.empty() && environValue(environ, "GIO_LAUNCHED_DESKTOP_FILE_PID") == std::to_string(pid))
        if (auto id = idForFile(launched)) return id;

    std::error_code ec;
    std::string exe = fs::read_symlink(proc / "exe", ec).filename().string();
    if (endsWith(exe, " (deleted)")) exe.resize(exe.size() - 10);
    std::vector<std::string> names;
    if (!exe.empty()) names.push_back(exe);
    std::string comm = processName(pid);
    if (!comm.empty() && comm != exe) names.push_back(comm);
    for (const auto& name : names)
        if (find(name)) return name;

    int scanned = 0;
    for (const auto& dir : dirs_) {
        fs::recursive_directory_iterator it(dir, ec), end;
        for (; !ec && it != end && scanned < scanCap; it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".desktop") continue;
            ++scanned;
            auto keys = entryKeys(it->path());
            if (keys["Hidden"] == "true") continue;
            for (const char* key : {"TryExec", "Exec"}) {
                std::string program = programOf(keys[key]);
                for (const auto& name : names)
                    if (!program.empty() && program == name) return idForFile(it->path());
            }
        }
        ec.clear();
    }
    return std::nullopt;
}

} // namespace tunebridge
