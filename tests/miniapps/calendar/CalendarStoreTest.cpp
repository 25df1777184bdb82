#include "miniapps/calendar/CalendarStore.h"
#include "core/ManualQueue.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {
using Event = Calendars::Event;
using Status = Calendars::Status;

// Calendars that answer on the main queue with what the test put in, and record the windows asked.
struct FakeCalendarState {
    Status status = Status::authorised;
    Status afterRequest = Status::authorised;
    std::vector<Event> events;
    std::vector<std::pair<double, double>> windows;
    int requests = 0;
};
class FakeCalendars : public Calendars {
public:
    explicit FakeCalendars(std::shared_ptr<FakeCalendarState> s) : s_(std::move(s)) {}
    void read(double from, double to, std::function<void(Status, std::vector<Event>)> done) override {
        s_->windows.emplace_back(from, to);
        auto events = s_->status == Status::authorised ? s_->events : std::vector<Event>{};
        MainQueue::shared().post([done, status = s_->status, events] { done(status, events); });
    }
    void request(std::function<void()> done) override {
        ++s_->requests;
        s_->status = s_->afterRequest;
        MainQueue::shared().post(done);
    }

private:
    std::shared_ptr<FakeCalendarState> s_;
};

Event event(std::string id, double start, double end) {
    Event e;
    e.id = std::move(id);
    e.title = e.id;
    e.start = start;
    e.end = end;
    return e;
}

class CalendarStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        MainQueue::install(queue);
        queue->setWallClock(now);
    }
    void TearDown() override {
        MainQueue::install(nullptr);
        unsetenv("TZ");
        tzset();
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& m : store->meetings())
            out.push_back(m.id);
        return out;
    }

    // 2026-03-10 14:00 in Berlin (13:00 UTC).
    const double now = 1773147600;
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<FakeCalendarState> state = std::make_shared<FakeCalendarState>();
    std::shared_ptr<CalendarStore> store = CalendarStore::create(std::make_shared<FakeCalendars>(state));
};
} // namespace

TEST_F(CalendarStoreTest, AsksFromAnHourAgoToMidnightAfterTomorrow) {
    store->refresh();
    ASSERT_EQ(state->windows.size(), 1u);
    EXPECT_EQ(state->windows[0].first, now - 3600);
    // 2026-03-12 00:00 in Berlin = 2026-03-11 23:00 UTC.
    EXPECT_EQ(state->windows[0].second, 1773270000);
}

TEST_F(CalendarStoreTest, MidnightAfterTomorrowFollowsTheClockChange) {
    // 2026-03-28 12:00 in Berlin (UTC+1); two days later the clocks read UTC+2.
    const double saturday = 1774695600;
    EXPECT_EQ(CalendarStore::endOfTomorrow(saturday), 1774821600); // 2026-03-30 00:00 +02:00
}

TEST_F(CalendarStoreTest, KeepsTheEightEarliestThatHaveNotEndedInAStableOrder) {
    state->events = {
        event("ended a minute ago", now - 3000, now - 60), event("ends now", now - 1800, now),
        event("going on", now - 1800, now + 60),           event("b at 16", now + 7200, now + 9000),
        event("a at 15", now + 3600, now + 5400),          event("c at 16", now + 7200, now + 7300),
    };
    for (int i = 0; i < 6; ++i)
        state->events.push_back(event("later " + std::to_string(i), now + 20000 + i, now + 30000));
    store->refresh();
    EXPECT_EQ(store->access(), CalendarStore::Access::unknown) << "nothing changes before the answer";
    queue->drain();
    EXPECT_EQ(store->access(), CalendarStore::Access::granted);
    EXPECT_EQ(ids(), (std::vector<std::string>{"going on", "a at 15", "b at 16", "c at 16", "later 0",
                                               "later 1", "later 2", "later 3"}));
}

TEST_F(CalendarStoreTest, KeepsOnlyWhatStartsBeforeMidnightAfterTomorrow) {
    // Midnight after tomorrow in Berlin is 2026-03-11 23:00 UTC.
    const double end = 1773270000;
    state->events = {
        event("at midnight after tomorrow", end, end + 3600),
        event("a second before", end - 1, end + 3600),
        event("the day after tomorrow, all day", end, end + 86400),
        event("in three days", end + 86400, end + 90000),
    };
    state->events[2].allDay = true;
    store->refresh();
    queue->drain();
    EXPECT_EQ(ids(), std::vector<std::string>{"a second before"});
}

TEST_F(CalendarStoreTest, AccessFollowsTheStatusAndLeavesTheListAlone) {
    state->events = {event("x", now, now + 60)};
    store->refresh();
    queue->drain();
    ASSERT_EQ(ids(), std::vector<std::string>{"x"});
    for (auto [status, access] : {std::pair{Status::denied, CalendarStore::Access::denied},
                                  std::pair{Status::notDetermined, CalendarStore::Access::unknown}}) {
        state->status = status;
        store->refresh();
        queue->drain();
        EXPECT_EQ(store->access(), access);
        EXPECT_EQ(ids(), std::vector<std::string>{"x"});
    }
}

TEST_F(CalendarStoreTest, RequestRefreshesWhateverTheAnswer) {
    state->status = Status::denied;
    state->afterRequest = Status::authorised;
    state->events = {event("x", now, now + 60)};
    store->request();
    queue->drain();
    EXPECT_EQ(state->requests, 1);
    EXPECT_EQ(store->access(), CalendarStore::Access::granted);
    EXPECT_EQ(ids(), std::vector<std::string>{"x"});
}

TEST(Meeting, DefaultsForWhatTheEventLacks) {
    Event bare;
    bare.start = 10;
    bare.end = 20;
    const Meeting m = Meeting::from(bare);
    EXPECT_EQ(m.title, "Untitled");
    EXPECT_EQ(m.color, "#0A84FF");
    EXPECT_EQ(m.id.size(), 36u) << "a new UUID";
    EXPECT_NE(Meeting::from(bare).id, m.id);
    EXPECT_EQ(m.link, std::nullopt);
    EXPECT_FALSE(m.known);
}

TEST(MeetingLink, TheLinkRule) {
    using O = std::optional<std::string>;
    struct Case {
        const char* what;
        O url, location, notes;
        O link;
        bool known;
    };
    const Case cases[] = {
        {"zoom in the notes, a room as location",
         {},
         "Room 4.12",
         "Join: https://acme.zoom.us/j/123?pwd=x now",
         "https://acme.zoom.us/j/123?pwd=x",
         true},
        {"meet in the notes beats the event's own URL",
         "https://intranet.example/e/1",
         {},
         "https://meet.google.com/abc-defg-hij",
         "https://meet.google.com/abc-defg-hij",
         true},
        {"a known link in the URL",
         "https://teams.microsoft.com/l/meetup-join/x",
         {},
         {},
         "https://teams.microsoft.com/l/meetup-join/x",
         true},
        {"the event's URL of any scheme next",
         "tel:+49301234",
         "https://example.com/map",
         {},
         "tel:+49301234",
         false},
        {"a web link in the location last",
         {},
         "See http://example.com/room-plan please",
         {},
         "http://example.com/room-plan",
         false},
        {"an unknown link only in the notes is ignored",
         {},
         "Room 1",
         "https://example.com/agenda",
         {},
         false},
        {"nothing at all", {}, {}, {}, {}, false},
        {"cut at the closing quote of an anchor",
         {},
         {},
         R"(<a href="https://meet.jit.si/Team">join</a>)",
         "https://meet.jit.si/Team",
         true},
        {"capital scheme is not a known service", {}, {}, "HTTPS://zoom.us/j/1", {}, false},
        {"slack needs its huddle path",
         {},
         {},
         "https://app.slack.com/client/T1 https://app.slack.com/huddle/T1/C2",
         "https://app.slack.com/huddle/T1/C2",
         true},
        {"discord invite", {}, {}, "https://discord.gg/abc", "https://discord.gg/abc", true},
        {"webex", {}, "https://acme.webex.com/meet/sam", {}, "https://acme.webex.com/meet/sam", true},
        {"ends at a no-break space",
         {},
         {},
         "https://zoom.us/j/5551234567\u00A0(Passcode 1234)",
         "https://zoom.us/j/5551234567",
         true},
        {"ends at a thin space",
         {},
         "http://example.com/plan\u2009(2nd floor)",
         {},
         "http://example.com/plan",
         false},
        {"ends at an ideographic space",
         {},
         {},
         "\u4F1A\u8B70 https://meet.google.com/abc-defg-hij\u3000\u53C2\u52A0",
         "https://meet.google.com/abc-defg-hij",
         true},
        {"letters beyond ASCII belong to the link",
         {},
         {},
         "https://whereby.com/Z\u00FCrich-team next",
         "https://whereby.com/Z\u00FCrich-team",
         true},
    };
    const std::string huge(10'000'000, 'x');
    const MeetingLink inHugeNotes = MeetingLink::of({}, {}, "https://" + huge + " https://zoom.us/j/1");
    EXPECT_EQ(inHugeNotes.link, "https://zoom.us/j/1") << "a 10 MB description is scanned, not recursed";
    for (const auto& c : cases) {
        const MeetingLink got = MeetingLink::of(c.url, c.location, c.notes);
        EXPECT_EQ(got.link, c.link) << c.what;
        EXPECT_EQ(got.known, c.known) << c.what;
    }
}
