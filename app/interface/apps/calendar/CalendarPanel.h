#pragma once
#include "miniapps/calendar/CalendarStore.h"
#include "ui/View.h"

#include <QString>
#include <memory>

// The next-meetings page: "Coming up" over the coming meetings, or what to do while the calendars
// cannot be read. It refreshes the store each time it appears.
qui::View CalendarPanel(const std::shared_ptr<CalendarStore>& calendar);

// One meeting: its calendar's colour, when it starts, its title and, with a link, a "Join" button for
// a meeting service or "Open" for any other link.
qui::View MeetingRow(const Meeting& meeting);

// The row's time text at `now` (seconds since 1970): "All day", "Now", or the start in the locale's
// short time form, after "Tomorrow " when it starts tomorrow.
QString meetingTime(const Meeting& meeting, double now);
