#pragma once
#include "CalendarStore.h"
#include "Meeting.h"

#include <vector>

// The meetings the snapshot mode shows on the calendar page, around `now` (seconds since 1970): one
// going on with a video link, one two hours later, lunch tomorrow and an all-day event.
inline std::vector<Meeting> demonstrationMeetings(double now) {
    const double lunchTomorrow = CalendarStore::endOfTomorrow(now) - 86400 + 12.5 * 3600;
    return {
        {"demo-standup", "Team stand-up", now - 300, now + 900, false, "#30D158",
         "https://meet.google.com/abc-defg-hij", true},
        {"demo-review", "Design review", now + 2 * 3600, now + 3 * 3600, false, "#0A84FF",
         "https://zoom.us/j/5551234567", true},
        {"demo-lunch", "Lunch with Sam", lunchTomorrow, lunchTomorrow + 3600, false, "#FF9F0A", std::nullopt,
         false},
        {"demo-offsite", "Product offsite", now, now + 86400, true, "#BF5AF2", "https://example.com/offsite",
         false},
    };
}
