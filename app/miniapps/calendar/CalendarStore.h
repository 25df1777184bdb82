#pragma once
#include "Meeting.h"
#include "core/Calendars.h"
#include "core/Published.h"

#include <memory>
#include <vector>

// The next meetings: the calendar access as last read and at most eight coming events, earliest
// first, from one hour ago to midnight after tomorrow. Nothing is saved and nothing reloads by itself:
// the page refreshes the store each time it appears.
//
// Main thread only; the calendars answer later on the main thread. A store that is gone when they
// answer is not touched (they hold it weakly: it is owned through std::shared_ptr, see create()). A
// read that fails leaves the state as it was.
class CalendarStore : public std::enable_shared_from_this<CalendarStore> {
public:
    enum class Access { unknown, granted, denied };
    static constexpr std::size_t limit = 8;
    static constexpr double lookBack = 3600;

    static std::shared_ptr<CalendarStore> create(std::shared_ptr<Calendars> calendars);
    CalendarStore(const CalendarStore&) = delete;
    CalendarStore& operator=(const CalendarStore&) = delete;

    Published<Access> access{Access::unknown};
    Published<std::vector<Meeting>> meetings;

    // Reads the access and, when granted, the meetings.
    void refresh();
    // Asks for access, then refreshes whatever the answer.
    void request();

    // The meetings that the events give at `now` (seconds since 1970): those not ended that start
    // before midnight after tomorrow (local), by start (stable), the first eight.
    static std::vector<Meeting> coming(std::vector<Calendars::Event> events, double now);
    // Midnight at the start of the day after tomorrow in the local time zone; `now` when it cannot be
    // worked out.
    static double endOfTomorrow(double now);

private:
    explicit CalendarStore(std::shared_ptr<Calendars> calendars);

    std::shared_ptr<Calendars> calendars_;
};
