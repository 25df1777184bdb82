#include "XdgAutostart.h"

#include "core/Files.h"
#include "core/Xdg.h"

#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Whether the entry's text keeps it from starting: it hides itself, or GNOME's switch is off. Only
// the main group counts; other groups (actions) may carry keys of the same name.
bool switchedOff(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool inMainGroup = false;
    bool off = false;
    while (std::getline(lines, line)) {
        const auto l = trimmed(line);
        if (l.empty() || l.front() == '#') continue;
        if (l.front() == '[') {
            inMainGroup = l == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = l.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = trimmed(l.substr(0, equals));
        const auto value = trimmed(l.substr(equals + 1));
        if (key == "Hidden" && value == "true") off = true;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") off = true;
    }
    return off;
}

std::string entryText(const fs::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quillaby\n"
           "Comment=Notch utility: now playing, file conversions and small tools at the top of the screen\n"
           "Exec=" +
           desktopExecArgument(executable.string()) +
           "\n"
           "Icon=applications-utilities\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}
} // namespace

std::string desktopExecArgument(const std::string& argument) {
    // Inside double quotes, these four are written with a backslash before them.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The value is a string of the format, whose own escapes apply first when it is read.
    std::string value;
    for (char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        case '%':
            value += "%%";
            break;
        default:
            value += c;
        }
    }
    return value;
}

XdgAutostart::XdgAutostart(fs::path configHome, fs::path executable)
    : entry_(std::move(configHome) / "autostart" / "quillaby.desktop"), executable_(std::move(executable)) {}

XdgAutostart XdgAutostart::forCurrentUser() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return XdgAutostart(xdg::configHome(), exe);
}

bool XdgAutostart::enabled() const {
    std::error_code ec;
    if (!fs::is_regular_file(entry_, ec)) return false;
    const auto text = files::read(entry_);
    return text && !switchedOff(*text);
}

bool XdgAutostart::enable() {
    if (enabled()) return true;
    if (executable_.empty() || !executable_.is_absolute()) return false;
    std::error_code ec;
    fs::create_directories(entry_.parent_path(), ec);
    if (ec) return false;
    // A folder (or anything else that is not a file) in the entry's place is not ours to replace.
    const auto status = fs::symlink_status(entry_, ec);
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) return false;
    return files::replaceAtomically(entry_, entryText(executable_));
}

bool XdgAutostart::disable() {
    std::error_code ec;
    const auto status = fs::symlink_status(entry_, ec);
    if (!fs::exists(status)) return true;
    if (!fs::is_regular_file(status) && !fs::is_symlink(status)) return false;
    return fs::remove(entry_, ec) && !ec;
}
