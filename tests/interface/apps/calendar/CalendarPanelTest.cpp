#include "interface/apps/calendar/CalendarPanel.h"
#include "support/widgets/PageFixture.h"

#include <QLocale>
#include <cstdlib>
#include <ctime>

using namespace qui;

namespace {
// Calendars that answer with a fixed list, on the main queue.
class ListedCalendars : public Calendars {
public:
    Status status = Status::authorised;
    std::vector<Event> events;
    int reads = 0, requests = 0;
    void read(double, double, std::function<void(Status, std::vector<Event>)> done) override {
        ++reads;
        MainQueue::shared().post([done, s = status, e = events] { done(s, e); });
    }
    void request(std::function<void()> done) override {
        ++requests;
        MainQueue::shared().post(done);
    }
};

class CalendarPanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        queue->setWallClock(now);
        calendars = std::make_shared<ListedCalendars>();
        store = CalendarStore::create(calendars);
    }
    void TearDown() override {
        store.reset();
        unsetenv("TZ");
        tzset();
        QLocale::setDefault(QLocale::c());
        PageTest::TearDown();
    }
    void showPage() {
        show([this] { return CalendarPanel(store); });
    }
    Meeting meeting(std::string title, double start, std::optional<std::string> link = {},
                    bool known = true) {
        return Meeting{title, title, start, start + 1800, false, "#FF453A", std::move(link), known};
    }

    // 2026-03-10 09:30 UTC, a Tuesday.
    const double now = 1773135000;
    std::shared_ptr<ListedCalendars> calendars;
    std::shared_ptr<CalendarStore> store;
};
} // namespace

TEST_F(CalendarPanelTest, TimeTexts) {
    struct Case {
        double start;
        bool allDay;
        QString text;
    };
    const Case cases[] = {
        {now + 3600, true, "All day"}, // all day, even while going on
        {now - 600, true, "All day"},
        {now - 600, false, "Now"},       // started
        {now, false, "Now"},             // starts right now
        {now + 3600, false, "10:30 AM"}, // later today
        {now + 86400 - 1800, false, "Tomorrow 9:00 AM"},
        {now + 2 * 86400, false, "9:30 AM"}, // the day after tomorrow has no word
    };
    for (const auto& c : cases) {
        Meeting m = meeting("m", c.start);
        m.allDay = c.allDay;
        EXPECT_EQ(meetingTime(m, now), c.text) << c.start - now;
    }
}

TEST_F(CalendarPanelTest, TimeTextsAreLocalInEveryZone) {
    struct Case {
        const char* zone;
        double now, start;
        QString text;
    };
    const Case cases[] = {
        // 2026-12-17 23:30 in Berlin: a minute before midnight is today, 15:00 the next day tomorrow.
        {"Europe/Berlin", 1797546600, 1797548340, "11:59 PM"},
        {"Europe/Berlin", 1797546600, 1797602400, "Tomorrow 3:00 PM"},
        // 06:17 the next morning in New York.
        {"America/New_York", 1797592620, 1797624000, "3:00 PM"},
        // 23:41 twelve hours west of UTC; 13:00 UTC is 1:00 there the next day.
        {"Etc/GMT+12", 1797594060, 1797598800, "Tomorrow 1:00 AM"},
        // 00:20 fourteen hours east; the same 13:00 UTC is 3:00 the day after.
        {"Pacific/Kiritimati", 1797502800, 1797598800, "Tomorrow 3:00 AM"},
        {"Pacific/Kiritimati", 1797502800, 1797555600, "3:00 PM"},
        // The evening before the clocks change, a time after the change.
        {"Europe/Berlin", 1806184200, 1806220800, "Tomorrow 10:00 AM"},
        {"America/New_York", 1793491200, 1793511000, "Tomorrow 1:30 AM"},
        {"America/New_York", 1793491200, 1793593800, "Tomorrow 11:30 PM"},
    };
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(meetingTime(meeting("m", c.start), c.now), c.text) << c.zone << " " << c.start;
    }
}

TEST_F(CalendarPanelTest, RefreshesOnAppearingAndShowsTheStateOfAccess) {
    calendars->status = Calendars::Status::denied;
    showPage();
    EXPECT_TRUE(find("Coming up"));
    EXPECT_EQ(calendars->reads, 1) << "the page asks the store to refresh as it appears";
    auto off = find("Calendar access is off. The desktop's calendar service isn't running.");
    ASSERT_TRUE(off);
    EXPECT_NEAR(off.color.alphaF(), 0.6, 0.01);

    // Not asked yet: the invitation, whose button asks and then reads again.
    store->access.set(CalendarStore::Access::unknown);
    queue->drain();
    auto invitation = find("See your next meetings here and join with one click.");
    ASSERT_TRUE(invitation);
    EXPECT_NEAR(invitation.color.alphaF(), 0.6, 0.01);
    calendars->status = Calendars::Status::authorised;
    click(centre("Allow calendar access"));
    queue->drain();
    EXPECT_EQ(calendars->requests, 1);
    auto nothing = find("Nothing in the next two days.");
    ASSERT_TRUE(nothing);
    EXPECT_NEAR(nothing.color.alphaF(), 0.55, 0.01);
}

TEST_F(CalendarPanelTest, RowsShowTimeTitleAndTheRightButton) {
    auto event = [](std::string title, double start, std::optional<std::string> url,
                    std::optional<std::string> notes) {
        Calendars::Event e;
        e.id = title;
        e.title = title;
        e.start = start;
        e.end = start + 1800;
        e.url = std::move(url);
        e.notes = std::move(notes);
        return e;
    };
    calendars->events = {
        event("Stand-up", now - 300, {}, "https://meet.google.com/abc"),
        event("Dentist", now + 3600, "https://example.com/booking", {}),
        event("Focus time", now + 7200, {}, {}),
    };
    showPage();
    queue->drain();
    auto title = find("Stand-up");
    ASSERT_TRUE(title);
    auto when = find("Now");
    ASSERT_TRUE(when);
    EXPECT_NEAR(when.color.alphaF(), 0.7, 0.01);
    EXPECT_LT(when.frame.right(), title.frame.left());
    EXPECT_TRUE(find("10:30 AM"));
    EXPECT_TRUE(find("Join"));
    EXPECT_TRUE(find("Open"));
    EXPECT_EQ(host->layout().findAll("Join").size() + host->layout().findAll("Open").size(), 2u)
        << "no button without a link";
    // Rows are 32 points high, 3 apart.
    auto second = find("Dentist");
    EXPECT_NEAR(second.frame.center().y() - title.frame.center().y(), 35, 0.5);

    click(centre("Join"));
    click(centre("Open"));
    EXPECT_EQ(workspace->openedURLs,
              (std::vector<std::string>{"https://meet.google.com/abc", "https://example.com/booking"}));
}
