// The desktop's calendars through a real Evolution Data Server, started on demand on a private
// session bus whose home folder holds the local calendar's file.
#include "platform/EdsCalendars.h"
#include "miniapps/calendar/CalendarStore.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <thread>

namespace {
// A time in iCalendar's notation: in UTC, or in the local time zone.
std::string icalTime(double seconds, const char* format, bool local) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (local)
        localtime_r(&t, &tm);
    else
        gmtime_r(&t, &tm);
    char out[32];
    std::strftime(out, sizeof out, format, &tm);
    return out;
}
std::string utc(double seconds) {
    return icalTime(seconds, "%Y%m%dT%H%M%SZ", false);
}
std::string localDate(double seconds) {
    return icalTime(seconds, "%Y%m%d", true);
}
std::string vevent(const std::string& uid, const std::string& title, const std::string& times,
                   const std::string& extra = "") {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + title + "\r\n" +
           times + extra + "END:VEVENT\r\n";
}

// A session bus with the desktop's services, for a home folder of the test's own.
class DesktopBus {
public:
    explicit DesktopBus(const testing_support::TempDir& home) {
        const std::string h = home.path().string();
        daemon_.emplace(ChildProcess::start(
            {.program = "dbus-daemon",
             .arguments = {"--session", "--nofork", "--print-address", "--address=unix:path=" + h + "/bus"},
             .environment = {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config",
                             "XDG_DATA_HOME=" + h + "/.local/share", "XDG_CACHE_HOME=" + h + "/.cache",
                             "XDG_RUNTIME_DIR=" + h, "GSETTINGS_BACKEND=memory"},
             .output = Stream::pipe}));
        address_ = testing_support::firstLine(*daemon_, std::chrono::seconds(10));
    }
    ~DesktopBus() {
        daemon_->signal(SIGTERM);
        daemon_->wait();
    }
    const std::string& address() const { return address_; }

private:
    std::optional<ChildProcess> daemon_;
    std::string address_;
};
} // namespace

TEST(EdsCalendars, ListsTheOccurrencesOfTheLocalCalendarAsTheNextMeetingsRuleSelects) {
    testing_support::TempDir home;
    const double now = static_cast<double>(std::time(nullptr));
    const double day = 86400;
    const double end = CalendarStore::endOfTomorrow(now);
    const auto folder = home.path() / ".local/share/evolution/calendar/system";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "calendar.ics")
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillaby tests//EN\r\n"
        << vevent("standup", "Stand-up", "DTSTART:" + utc(now - 1800) + "\r\nDURATION:PT15M\r\n",
                  "RRULE:FREQ=DAILY;COUNT=5\r\n")
        << vevent("allhands", "All hands",
                  "DTSTART;VALUE=DATE:" + localDate(now) + "\r\nDTEND;VALUE=DATE:" + localDate(now + day) +
                      "\r\n")
        << vevent("review", "Design review",
                  "DTSTART:" + utc(now + 7200) + "\r\nDTEND:" + utc(now + 10800) + "\r\n",
                  "LOCATION:Room 4\r\nDESCRIPTION:Join at https://meet.google.com/abc-defg-hij thanks\r\n")
        << vevent("old", "Long over",
                  "DTSTART:" + utc(now - 3 * 3600) + "\r\nDTEND:" + utc(now - 2 * 3600) + "\r\n")
        << vevent("far", "Next week",
                  "DTSTART:" + utc(now + 3 * day) + "\r\nDTEND:" + utc(now + 3 * day + 600) + "\r\n")
        << "END:VCALENDAR\r\n";

    DesktopBus bus(home);
    ASSERT_FALSE(bus.address().empty());
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);

    // The services start on demand; the first reads may come before the calendar is open.
    std::vector<Meeting> meetings;
    Calendars::Status status = Calendars::Status::notDetermined;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
        auto [s, events] = EdsCalendars::readNow(now - 3600, end);
        status = s;
        meetings = CalendarStore::coming(std::move(events), now);
        if (meetings.size() >= 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_EQ(status, Calendars::Status::authorised);

    // What the rule expects: the all-day event, the review, and every stand-up that has not ended and
    // starts before midnight after tomorrow, by start.
    std::vector<std::pair<double, std::string>> expected{{0, "All hands"}, {now + 7200, "Design review"}};
    for (int k = 0; k < 5; ++k)
        if (now - 1800 + k * day + 900 > now && now - 1800 + k * day < end)
            expected.emplace_back(now - 1800 + k * day, "Stand-up");
    std::stable_sort(expected.begin(), expected.end());
    std::vector<std::string> titles, want;
    for (const auto& m : meetings)
        titles.push_back(m.title);
    for (const auto& e : expected)
        want.push_back(e.second);
    EXPECT_EQ(titles, want);

    for (const auto& m : meetings) {
        EXPECT_EQ(m.color.size(), 7u) << m.title;
        if (m.title == "All hands") {
            EXPECT_TRUE(m.allDay);
        }
        if (m.title == "Design review") {
            EXPECT_EQ(m.link, "https://meet.google.com/abc-defg-hij");
            EXPECT_TRUE(m.known);
            EXPECT_EQ(m.start, now + 7200);
        }
        if (m.title == "Stand-up") {
            EXPECT_NE(m.id, "standup") << "each occurrence has an id of its own";
        }
    }
}

namespace {
// A local time in the zone TZ names, as "YYYY-MM-DD HH:MM".
std::string local(double seconds) {
    return icalTime(seconds, "%Y-%m-%d %H:%M", true);
}

// The zone of the process for one block; the zone it had before afterwards.
class InZone {
public:
    explicit InZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) before_ = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~InZone() {
        if (before_)
            setenv("TZ", before_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> before_;
};

// A meeting as the list shows it, its times in the local zone.
struct Listed {
    std::string title, start, end;
    bool allDay = false;
    bool operator==(const Listed&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Listed& l) {
    return out << l.title << " " << l.start << " to " << l.end << (l.allDay ? " all day" : "");
}

std::string dated(const std::string& uid, const std::string& title, const std::string& from,
                  const std::string& to) {
    return vevent(uid, title, "DTSTART;VALUE=DATE:" + from + "\r\nDTEND;VALUE=DATE:" + to + "\r\n");
}
std::string floating(const std::string& uid, const std::string& title, const std::string& from,
                     const std::string& to, const std::string& extra = "") {
    return vevent(uid, title, "DTSTART:" + from + "\r\nDTEND:" + to + "\r\n", extra);
}
} // namespace

// Times without a zone and all-day dates are the reader's local ones, and the window is the local
// one: an hour ago to midnight after tomorrow. Each case reads the same calendar in another zone.
TEST(EdsCalendars, FloatingTimesAllDayDatesAndTheWindowAreLocalInEveryZone) {
    testing_support::TempDir home;
    const auto folder = home.path() / ".local/share/evolution/calendar/system";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "calendar.ics")
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillaby tests//EN\r\n"
        << floating("review", "Floating review", "20261218T150000", "20261218T160000")
        << vevent("call", "UTC call", "DTSTART:20261218T130000Z\r\nDTEND:20261218T140000Z\r\n")
        << dated("d17", "All day 17th", "20261217", "20261218")
        << dated("d19", "All day 19th", "20261219", "20261220")
        << dated("d20", "All day 20th", "20261220", "20261221")
        << floating("early20", "Early on the 20th", "20261220T003000", "20261220T013000")
        // Europe's clocks go forward on 2027-03-28, New York's back on 2026-11-01.
        << floating("brunch", "Sunday brunch", "20270328T100000", "20270328T120000")
        << dated("sunday", "Sunday all day", "20270328", "20270329")
        << floating("late", "Late Sunday", "20270328T233000", "20270328T235500")
        << floating("monday", "Monday early", "20270329T003000", "20270329T010000")
        << floating("stretch", "Daily stretch", "20270327T090000", "20270327T091500",
                    "RRULE:FREQ=DAILY;COUNT=3\r\n")
        << floating("run", "Autumn run", "20261101T090000", "20261101T100000")
        << dated("autumn", "Autumn all day", "20261101", "20261102")
        << floating("autumnlate", "Autumn late", "20261101T233000", "20261101T235900")
        << floating("autumnmonday", "Autumn Monday", "20261102T003000", "20261102T010000")
        << "END:VCALENDAR\r\n";

    DesktopBus bus(home);
    ASSERT_FALSE(bus.address().empty());
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);

    struct Case {
        const char* what;
        const char* zone;
        double now;
        std::vector<Listed> expected;
    } cases[] = {
        {"east of UTC, half an hour before midnight",
         "Europe/Berlin",
         1797546600, // 2026-12-17 23:30 +01:00
         {{"All day 17th", "2026-12-17 00:00", "2026-12-18 00:00", true},
          {"UTC call", "2026-12-18 14:00", "2026-12-18 15:00"},
          {"Floating review", "2026-12-18 15:00", "2026-12-18 16:00"}}},
        {"west of UTC, early morning: the day after tomorrow is left out",
         "America/New_York",
         1797592620, // 2026-12-18 06:17 -05:00
         {{"UTC call", "2026-12-18 08:00", "2026-12-18 09:00"},
          {"Floating review", "2026-12-18 15:00", "2026-12-18 16:00"},
          {"All day 19th", "2026-12-19 00:00", "2026-12-20 00:00", true}}},
        {"twelve hours west, nineteen minutes before midnight: today's all-day event is there",
         "Etc/GMT+12",
         1797594060, // 2026-12-17 23:41 -12:00
         {{"All day 17th", "2026-12-17 00:00", "2026-12-18 00:00", true},
          {"UTC call", "2026-12-18 01:00", "2026-12-18 02:00"},
          {"Floating review", "2026-12-18 15:00", "2026-12-18 16:00"}}},
        {"fourteen hours east, twenty minutes after midnight: yesterday's all-day event is over",
         "Pacific/Kiritimati",
         1797502800, // 2026-12-18 00:20 +14:00
         {{"Floating review", "2026-12-18 15:00", "2026-12-18 16:00"},
          {"All day 19th", "2026-12-19 00:00", "2026-12-20 00:00", true},
          {"UTC call", "2026-12-19 03:00", "2026-12-19 04:00"}}},
        {"the night before the clocks go forward",
         "Europe/Berlin",
         1806184200, // 2027-03-27 22:50 +01:00; midnight after tomorrow is +02:00
         {{"Sunday all day", "2027-03-28 00:00", "2027-03-29 00:00", true},
          {"Daily stretch", "2027-03-28 09:00", "2027-03-28 09:15"},
          {"Sunday brunch", "2027-03-28 10:00", "2027-03-28 12:00"},
          {"Late Sunday", "2027-03-28 23:30", "2027-03-28 23:55"}}},
        {"the evening before the clocks go back",
         "America/New_York",
         1793491200, // 2026-10-31 20:00 -04:00; midnight after tomorrow is -05:00
         {{"Autumn all day", "2026-11-01 00:00", "2026-11-02 00:00", true},
          {"Autumn run", "2026-11-01 09:00", "2026-11-01 10:00"},
          {"Autumn late", "2026-11-01 23:30", "2026-11-01 23:59"}}},
    };
    // The exact instants, where the text alone would not tell a wrong offset on the day of the change.
    const std::pair<std::string, double> instants[] = {
        {"Sunday brunch", 1806220800},  // 2027-03-28 08:00 UTC
        {"Sunday all day", 1806188400}, // 2027-03-27 23:00 UTC
        {"Autumn run", 1793541600},     // 2026-11-01 14:00 UTC
    };

    bool open = false; // the services start on demand; the first reads may come before the calendar is open
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InZone zone(c.zone);
        std::vector<Meeting> meetings;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(open ? 20 : 90);
        do {
            auto [status, events] =
                EdsCalendars::readNow(c.now - CalendarStore::lookBack, CalendarStore::endOfTomorrow(c.now));
            ASSERT_EQ(status, Calendars::Status::authorised);
            meetings = CalendarStore::coming(std::move(events), c.now);
            if (!meetings.empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        } while (std::chrono::steady_clock::now() < deadline);
        open = !meetings.empty();
        std::vector<Listed> listed;
        for (const Meeting& m : meetings) {
            listed.push_back({m.title, local(m.start), local(m.end), m.allDay});
            for (const auto& [title, at] : instants)
                if (m.title == title) {
                    EXPECT_EQ(m.start, at) << title;
                }
        }
        EXPECT_EQ(listed, c.expected);
    }
}

TEST(EdsCalendars, WithoutTheCalendarServiceAccessIsDenied) {
    PrivateBus bus; // starts no services
    ASSERT_TRUE(bus.started());
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData(), 1);
    auto [status, events] = EdsCalendars::readNow(0, 1);
    EXPECT_EQ(status, Calendars::Status::denied);
    EXPECT_TRUE(events.empty());
}
