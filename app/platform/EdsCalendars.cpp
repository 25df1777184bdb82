#include "EdsCalendars.h"

#include "core/Detached.h"
#include "core/MainQueue.h"

#include <libecal/libecal.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// Cancels a GLib operation when its time is up.
class Deadline {
public:
    Deadline(GCancellable* cancellable, std::chrono::seconds bound)
        : thread_([this, cancellable, bound] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, bound, [this] { return finished_; }))
                  g_cancellable_cancel(cancellable);
          }) {}
    ~Deadline() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

template <class T> struct Unref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T> using Ref = std::unique_ptr<T, Unref<T>>;

std::optional<std::string> text(const char* value) {
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// The name of the local time zone in the zone database: the one TZ names (a name, or a path into the
// database), else the zone /etc/localtime links to, else /etc/timezone's. Empty when it has no name
// there (TZ given as bare rules).
std::string localZoneName() {
    auto inDatabase = [](std::string name) {
        if (!name.empty() && name[0] == ':') name.erase(0, 1);
        if (const auto at = name.rfind("zoneinfo/"); at != std::string::npos) name.erase(0, at + 9);
        return name;
    };
    if (const char* tz = std::getenv("TZ")) return *tz ? inDatabase(tz) : "UTC"; // an empty TZ is UTC
    std::error_code ec;
    const auto link = std::filesystem::read_symlink("/etc/localtime", ec);
    if (!ec) return inDatabase(link.string());
    std::ifstream file("/etc/timezone");
    std::string name;
    std::getline(file, name);
    return inDatabase(name);
}

// The local time zone for EDS. EDS takes floating times and all-day dates, and the days of the
// window it is asked for, in the client's default zone, which is UTC until it is set.
ICalTimezone* localZone() {
    const std::string name = localZoneName();
    ICalTimezone* zone = name.empty() ? nullptr : i_cal_timezone_get_builtin_timezone(name.c_str());
    return zone ? zone : i_cal_timezone_get_utc_timezone();
}

// An instant of an occurrence as seconds since 1970: dates and floating times in the local zone.
double secondsOf(ICalTime* time) {
    if (i_cal_time_is_date(time) || (!i_cal_time_is_utc(time) && !i_cal_time_get_timezone(time))) {
        std::tm local{};
        local.tm_year = i_cal_time_get_year(time) - 1900;
        local.tm_mon = i_cal_time_get_month(time) - 1;
        local.tm_mday = i_cal_time_get_day(time);
        if (!i_cal_time_is_date(time)) {
            local.tm_hour = i_cal_time_get_hour(time);
            local.tm_min = i_cal_time_get_minute(time);
            local.tm_sec = i_cal_time_get_second(time);
        }
        local.tm_isdst = -1;
        return static_cast<double>(std::mktime(&local));
    }
    return static_cast<double>(i_cal_time_as_timet_with_zone(time, i_cal_time_get_timezone(time)));
}

std::optional<std::string> urlOf(ICalComponent* component) {
    Ref<ICalProperty> property(i_cal_component_get_first_property(component, I_CAL_URL_PROPERTY));
    if (!property) return std::nullopt;
    return text(i_cal_property_get_url(property.get()));
}

bool repeats(ICalComponent* component) {
    Ref<ICalProperty> rule(i_cal_component_get_first_property(component, I_CAL_RRULE_PROPERTY));
    Ref<ICalProperty> recurrence(i_cal_component_get_first_property(component, I_CAL_RECURRENCEID_PROPERTY));
    return rule || recurrence;
}

struct Collecting {
    std::optional<std::string> color;
    std::vector<Calendars::Event>* events;
};

gboolean takeOccurrence(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data,
                        GCancellable*, GError**) {
    auto* collecting = static_cast<Collecting*>(data);
    Calendars::Event event;
    const std::string uid = text(i_cal_component_get_uid(component)).value_or("");
    event.start = secondsOf(start);
    event.end = end ? secondsOf(end) : event.start;
    event.allDay = i_cal_time_is_date(start);
    // A repeating event gives every occurrence the same UID: the occurrence's start tells them apart.
    if (!uid.empty() && repeats(component)) {
        gchar* when = i_cal_time_as_ical_string(start);
        event.id = uid + "/" + (when ? when : "");
        g_free(when);
    } else {
        event.id = uid;
    }
    event.title = text(i_cal_component_get_summary(component));
    event.location = text(i_cal_component_get_location(component));
    event.notes = text(i_cal_component_get_description(component));
    event.url = urlOf(component);
    event.color = collecting->color;
    collecting->events->push_back(std::move(event));
    return TRUE;
}

std::optional<std::string> colorOf(ESource* source) {
    if (!e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)) return std::nullopt;
    auto* selectable = E_SOURCE_SELECTABLE(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    gchar* color = e_source_selectable_dup_color(selectable);
    std::optional<std::string> value;
    // "#rrggbb"; other spellings of a colour are left to the default.
    if (color && std::strlen(color) == 7 && color[0] == '#') value = std::string(color);
    g_free(color);
    return value;
}
// Whether the source registry has an owner on the session bus. Making the registry object starts the
// service where it is installed, but succeeds without it too.
bool registryRuns(GDBusConnection* bus) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
        g_variant_new("(s)", "org.gnome.evolution.dataserver.Sources5"), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}
} // namespace

// The calendar service picks the events it hands over by reading floating times and all-day dates
// in UTC, whatever zone the client set; the occurrences are then made in the client's zone. A day
// either side is wider than any zone's distance from UTC, so nothing in the local window is missed,
// and the occurrences are cut to the window afterwards.
constexpr double zoneMargin = 86400;

std::pair<Calendars::Status, std::vector<Calendars::Event>> EdsCalendars::readNow(double from, double to) {
    std::vector<Event> events;
    GError* error = nullptr;
    // GLib's shared session connection would end the whole process with SIGTERM when the bus goes
    // away; the application decides that itself.
    Ref<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) {
        g_clear_error(&error);
        return {Status::denied, {}};
    }
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    Ref<GCancellable> registryCancel(g_cancellable_new());
    Ref<ESourceRegistry> registry;
    {
        Deadline deadline(registryCancel.get(), perCalendar);
        registry.reset(e_source_registry_new_sync(registryCancel.get(), &error));
    }
    if (!registry || !registryRuns(bus.get())) {
        g_clear_error(&error);
        return {Status::denied, {}};
    }
    ICalTimezone* zone = localZone(); // libical's own: not to be released
    GList* sources = e_source_registry_list_enabled(registry.get(), E_SOURCE_EXTENSION_CALENDAR);
    for (GList* item = sources; item; item = item->next) {
        auto* source = static_cast<ESource*>(item->data);
        Ref<GCancellable> cancel(g_cancellable_new());
        Deadline deadline(cancel.get(), perCalendar);
        // A wait of -1 lets the factory finish opening the backend, bounded by the deadline.
        Ref<EClient> client(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                      static_cast<guint32>(-1), cancel.get(), &error));
        if (!client) {
            g_clear_error(&error);
            continue; // a calendar that cannot be opened is left out
        }
        e_cal_client_set_default_timezone(E_CAL_CLIENT(client.get()), zone);
        Collecting collecting{colorOf(source), &events};
        e_cal_client_generate_instances_sync(
            E_CAL_CLIENT(client.get()), static_cast<time_t>(from - zoneMargin),
            static_cast<time_t>(to + zoneMargin), cancel.get(), takeOccurrence, &collecting);
    }
    g_list_free_full(sources, g_object_unref);
    std::erase_if(events, [from, to](const Event& e) { return !(e.end > from) || !(e.start < to); });
    return {Status::authorised, std::move(events)};
}

void EdsCalendars::read(double from, double to, std::function<void(Status, std::vector<Event>)> done) {
    // Without a thread nothing is read and nothing answers: the caller keeps what it has.
    startDetached([poster = MainQueue::shared().poster(), from, to, done = std::move(done)] {
        auto [status, events] = readNow(from, to);
        poster.post(
            [done, status, events = std::move(events)]() mutable { done(status, std::move(events)); });
    });
}

void EdsCalendars::request(std::function<void()> done) {
    // No question to ask: the next read connects to the registry again.
    MainQueue::shared().post(std::move(done));
}
