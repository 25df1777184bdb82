#pragma once
#include "core/Calendars.h"

#include <chrono>

// The desktop's calendars through Evolution Data Server: the calendars that GNOME Calendar,
// Evolution and online accounts feed. The desktop has no calendar permission, so the calendars are
// "authorised" when the source registry answers on the session bus and "denied" when it cannot be
// reached. Every call runs on a thread of its own; each calendar gets a bounded time to connect and
// answer, so one unreachable remote calendar delays the list by that bound at most and never the
// main thread.
class EdsCalendars : public Calendars {
public:
    static constexpr std::chrono::seconds perCalendar{5};

    void read(double from, double to, std::function<void(Status, std::vector<Event>)> done) override;
    void request(std::function<void()> done) override;

    // The read on the calling thread.
    static std::pair<Status, std::vector<Event>> readNow(double from, double to);
};
