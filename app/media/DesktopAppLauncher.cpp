#include "DesktopAppLauncher.h"

#include <gio/gdesktopappinfo.h>
#include <system_error>
#include <thread>

bool DesktopAppLauncher::openNow(const std::string& id) {
    if (id.empty()) return false;
    const std::string file = id.ends_with(".desktop") ? id : id + ".desktop";
    // Ids are looked up among the installed entries only; a path is not an id.
    if (file.find('/') != std::string::npos) return false;
    GDesktopAppInfo* info = g_desktop_app_info_new(file.c_str());
    if (!info) return false;
    GError* error = nullptr;
    const bool started = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    if (error) g_error_free(error);
    g_object_unref(info);
    return started;
}

void DesktopAppLauncher::open(const std::string& id) {
    if (id.empty()) return;
    try {
        std::thread([id] { openNow(id); }).detach();
    } catch (const std::system_error&) {
    }
}
