#include "DesktopEntryIds.h"

#include "core/Files.h"

#include <filesystem>
#include <gio/gdesktopappinfo.h>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace desktop_entries {
namespace {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GDesktopAppInfo, Unref>;

constexpr std::string_view suffix = ".desktop";

AppInfo entry(const std::string& id) {
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") return nullptr;
    return AppInfo(g_desktop_app_info_new((id + std::string(suffix)).c_str()));
}

std::string withoutSuffix(std::string name) {
    if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    return name;
}

// The value of `name` in a process's NUL-separated environment, empty when it is not set.
std::string environValue(const std::string& environ, const std::string& name) {
    const std::string prefix = name + "=";
    for (size_t pos = 0; pos < environ.size();) {
        size_t end = environ.find('\0', pos);
        if (end == std::string::npos) end = environ.size();
        if (environ.compare(pos, prefix.size(), prefix) == 0)
            return environ.substr(pos + prefix.size(), end - pos - prefix.size());
        pos = end + 1;
    }
    return {};
}

// The program a TryExec or Exec line runs, without its folder; a leading `env VAR=value …` is
// passed over.
std::string programOf(const char* command) {
    if (!command || !*command) return {};
    gint argc = 0;
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(command, &argc, &argv, nullptr)) return {};
    std::unique_ptr<gchar*, decltype(&g_strfreev)> owned(argv, g_strfreev);
    int i = 0;
    if (i < argc && fs::path(argv[i]).filename() == "env") {
        ++i;
        while (i < argc && std::string_view(argv[i]).find('=') != std::string_view::npos)
            ++i;
    }
    return i < argc ? fs::path(argv[i]).filename().string() : std::string();
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

} // namespace

bool installed(const std::string& id) {
    return bool(entry(id));
}

std::string displayName(const std::string& id) {
    AppInfo info = entry(id);
    const char* name = info ? g_app_info_get_name(G_APP_INFO(info.get())) : nullptr;
    return name ? name : "";
}

std::optional<std::string> idForProcess(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const fs::path proc = "/proc/" + std::to_string(pid);

    // Launchers that follow GLib's convention leave the entry in the environment, with the pid it
    // was started as (children inherit the variable, so the pid must match).
    const std::string environ = files::read(proc / "environ").value_or("");
    std::string launched = environValue(environ, "GIO_LAUNCHED_DESKTOP_FILE");
    if (environValue(environ, "GIO_LAUNCHED_DESKTOP_FILE_PID") != std::to_string(pid)) launched.clear();

    std::vector<std::string> names;
    if (launched.empty()) {
        std::error_code error;
        std::string exe = fs::read_symlink(proc / "exe", error).filename().string();
        if (exe.ends_with(" (deleted)")) exe.resize(exe.size() - 10);
        if (!exe.empty()) names.push_back(exe);
        const std::string comm = trimmed(files::read(proc / "comm").value_or("").substr(0, 64));
        if (!comm.empty() && comm != exe) names.push_back(comm);
        for (const auto& name : names)
            if (installed(name)) return name;
    }

    // The entry launched (its id comes from the folder it lies in), else the first whose TryExec or
    // Exec runs one of the names.
    GList* all = g_app_info_get_all();
    std::optional<std::string> found;
    for (GList* item = all; item && !found; item = item->next) {
        auto* info = G_DESKTOP_APP_INFO(item->data);
        const char* id = g_app_info_get_id(G_APP_INFO(info));
        if (!id) continue;
        if (!launched.empty()) {
            const char* file = g_desktop_app_info_get_filename(info);
            if (file && launched == file) found = withoutSuffix(id);
            continue;
        }
        gchar* tryExec = g_desktop_app_info_get_string(info, "TryExec");
        const std::string programs[] = {programOf(tryExec),
                                        programOf(g_app_info_get_commandline(G_APP_INFO(info)))};
        g_free(tryExec);
        for (const auto& program : programs)
            for (const auto& name : names)
                if (!program.empty() && program == name) found = withoutSuffix(id);
    }
    g_list_free_full(all, g_object_unref);
    if (!launched.empty() && !found) return withoutSuffix(fs::path(launched).filename().string());
    return found;
}

} // namespace desktop_entries
