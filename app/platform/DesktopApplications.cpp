#include "DesktopApplications.h"

#include "core/Detached.h"

#include <gio/gdesktopappinfo.h>
#include <memory>

namespace fs = std::filesystem;

namespace {
struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GDesktopAppInfo, Unref>;

AppInfo fromFile(const fs::path& app) {
    return AppInfo(g_desktop_app_info_new_from_filename(app.c_str()));
}

// The program an entry starts, as an absolute path with links resolved; none when there is none.
std::optional<fs::path> program(const fs::path& app) {
    AppInfo info = fromFile(app);
    if (!info) return std::nullopt;
    const char* executable = g_app_info_get_executable(G_APP_INFO(info.get()));
    if (!executable || !*executable) return std::nullopt;
    std::unique_ptr<gchar, decltype(&g_free)> found(g_find_program_in_path(executable), g_free);
    if (!found) return std::nullopt;
    std::error_code error;
    fs::path resolved = fs::canonical(found.get(), error);
    if (error) return std::nullopt;
    return resolved;
}
} // namespace

std::optional<fs::path> DesktopApplications::pathForApplication(const std::string& id) {
    if (id.empty() || id.find('/') != std::string::npos) return std::nullopt; // a path is not an id
    const std::string file = id.ends_with(".desktop") ? id : id + ".desktop";
    AppInfo info(g_desktop_app_info_new(file.c_str()));
    if (!info) return std::nullopt;
    const char* path = g_desktop_app_info_get_filename(info.get());
    if (!path) return std::nullopt;
    return fs::path(path);
}

std::optional<std::string> DesktopApplications::value(const fs::path& app, const std::string& key) {
    // Read from the file itself, so a key is found even when GIO would not take the entry.
    GKeyFile* keys = g_key_file_new();
    std::optional<std::string> result;
    if (g_key_file_load_from_file(keys, app.c_str(), G_KEY_FILE_NONE, nullptr)) {
        if (gchar* text = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, key.c_str(), nullptr)) {
            result = text;
            g_free(text);
        }
    }
    g_key_file_free(keys);
    return result;
}

bool DesktopApplications::isRunning(const fs::path& app) {
    const auto wanted = program(app);
    if (!wanted) return false;
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable; // other users' processes, and processes that just ended
        fs::path executable = fs::read_symlink(process.path() / "exe", unreadable);
        if (unreadable) continue;
        std::string text = executable.string();
        // A program replaced since it started still counts as that program.
        if (text.ends_with(" (deleted)")) text.resize(text.size() - 10);
        if (fs::path(text) == *wanted) return true;
    }
    return false;
}

void DesktopApplications::open(const fs::path& app) {
    startDetached([app] {
        AppInfo info = fromFile(app);
        if (!info) return;
        GError* error = nullptr;
        g_app_info_launch(G_APP_INFO(info.get()), nullptr, nullptr, &error);
        if (error) g_error_free(error);
    });
}
