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

TEST(EdsCalendars, WithoutTheCalendarServiceAccessIsDenied) {
    PrivateBus bus; // starts no services
    ASSERT_TRUE(bus.started());
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData(), 1);
    auto [status, events] = EdsCalendars::readNow(0, 1);
    EXPECT_EQ(status, Calendars::Status::denied);
    EXPECT_TRUE(events.empty());
}
