#pragma once
#include "Meeting.h"

#include <vector>

// The meetings the snapshot mode shows on the calendar page, around `now` (seconds since 1970): a
// video call in 25 minutes and an appointment later in the day without a link.
inline std::vector<Meeting> demonstrationMeetings(double now) {
    constexpr const char* systemOrange = "#FF9F0A";
    return {
        {"1", "Weekly sync", now + 1500, now + 3300, false, Meeting::systemBlue,
         "https://zoom.us/j/5551234567", true},
        {"2", "Dentist", now + 9000, now + 12000, false, systemOrange, std::nullopt, true},
    };
}
