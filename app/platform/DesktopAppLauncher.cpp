/*
 * Brings an application forward by desktop-file id: raiseNow first asks a running MPRIS player of
 * that id to raise itself, and openNow launches the installed entry through GIO only when none was
 * raised. open runs openNow on a detached thread, since both steps block on the session bus.
 * raiseNow uses a private bus connection that it closes before returning, and every call on it has
 * a one-second time-out.
 */
#include "DesktopAppLauncher.h"

#include "core/Detached.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <string_view>
#include <vector>

namespace {
// Every bus call here waits at most one second.
constexpr int busTimeoutMs = 1000;
constexpr std::string_view mprisPrefix = "org.mpris.MediaPlayer2.";

// A property of a player's object, or null (a player that does not answer in time counts as none).
GVariant* property(GDBusConnection* bus, const char* name, const char* interface, const char* property) {
    // With NO_AUTO_START, asking a name that has no owner fails rather than starting a service.
    GVariant* reply =
        g_dbus_connection_call_sync(bus, name, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                                    "Get", g_variant_new("(ss)", interface, property), G_VARIANT_TYPE("(v)"),
                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, busTimeoutMs, nullptr, nullptr);
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    // The unpacked value is a new reference that the caller unrefs; the reply is released here.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

std::string stringProperty(GDBusConnection* bus, const char* name, const char* interface, const char* key) {
    GVariant* value = property(bus, name, interface, key);
    std::string text;
    // A missing or non-string value gives an empty string.
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        text = g_variant_get_string(value, nullptr);
    if (value) g_variant_unref(value);
    return text;
}

bool boolProperty(GDBusConnection* bus, const char* name, const char* interface, const char* key) {
    GVariant* value = property(bus, name, interface, key);
    // A missing value, or one that is not a boolean, counts as false.
    const bool yes =
        value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    if (value) g_variant_unref(value);
    return yes;
}

std::vector<std::string> busNames(GDBusConnection* bus) {
    std::vector<std::string> names;
    // A failed or timed-out ListNames gives an empty list, and then nothing is raised.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", nullptr,
        G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, busTimeoutMs, nullptr, nullptr);
    if (!reply) return names;
    GVariantIter* iter = nullptr;
    const char* name = nullptr;
    g_variant_get(reply, "(as)", &iter);
    // With "&s" the strings are only borrowed until the next step, so each one is copied into the
    // vector.
    while (g_variant_iter_loop(iter, "&s", &name))
        names.emplace_back(name);
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return names;
}

std::string withoutSuffix(const std::string& id) {
    // Eight is the length of ".desktop"; "org.x.App.desktop" becomes "org.x.App", and any other id
    // is returned unchanged.
    return id.ends_with(".desktop") ? id.substr(0, id.size() - 8) : id;
}
} // namespace

bool DesktopAppLauncher::raiseNow(const std::string& id) {
    if (id.empty()) return false;
    // A connection of its own: the shared one would outlive the session bus it was made for.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return false;
    // The flags make this a message-bus connection, which registers with the bus so that names can
    // be called on it.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (!bus) return false;
    // Ids are compared without ".desktop" on both sides, so "x" and "x.desktop" match each other.
    const std::string wanted = withoutSuffix(id);
    // The players of this application, the one that plays first.
    std::vector<std::string> players;
    for (const std::string& name : busNames(bus)) {
        // Only MPRIS player names are asked for their DesktopEntry.
        if (!name.starts_with(mprisPrefix)) continue;
        if (withoutSuffix(stringProperty(bus, name.c_str(), "org.mpris.MediaPlayer2", "DesktopEntry")) !=
            wanted)
            continue;
        const bool playing =
            stringProperty(bus, name.c_str(), "org.mpris.MediaPlayer2.Player", "PlaybackStatus") == "Playing";
        // Playing players go to the front and the others to the back, so for A paused, B playing
        // and C playing the order is C, B, A.
        players.insert(playing ? players.begin() : players.end(), name);
    }
    bool raised = false;
    for (const std::string& name : players) {
        // A player that cannot raise, or does not answer, is skipped.
        if (!boolProperty(bus, name.c_str(), "org.mpris.MediaPlayer2", "CanRaise")) continue;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, name.c_str(), "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2", "Raise", nullptr, nullptr,
            G_DBUS_CALL_FLAGS_NO_AUTO_START, busTimeoutMs, nullptr, nullptr);
        // A failed or timed-out Raise moves on to the next player; the first Raise that succeeds
        // ends the search.
        if (!reply) continue;
        g_variant_unref(reply);
        raised = true;
        break;
    }
    // The connection is private, so it is closed and released here on every path that opened it.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return raised;
}

bool DesktopAppLauncher::openNow(const std::string& id) {
    if (id.empty()) return false;
    if (raiseNow(id)) return true;
    // ".desktop" is appended only when missing.
    const std::string file = id.ends_with(".desktop") ? id : id + ".desktop";
    // Ids are looked up among the installed entries only; a path is not an id.
    if (file.find('/') != std::string::npos) return false;
    // Looks the id up among the installed desktop entries; null when there is no such entry.
    GDesktopAppInfo* info = g_desktop_app_info_new(file.c_str());
    if (!info) return false;
    GError* error = nullptr;
    // The result says whether the launch was started; its error is only freed.
    const bool started = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    if (error) g_error_free(error);
    g_object_unref(info);
    return started;
}

void DesktopAppLauncher::open(const std::string& id) {
    if (id.empty()) return;
    // The id is copied into the thread's lambda, so it outlives the caller's string.
    startDetached([id] { openNow(id); });
}
