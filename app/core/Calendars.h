#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The desktop's calendars, as the next-meetings list reads them. Reads can take seconds (remote
// calendars, a service that starts on demand), so every call answers on the main thread, usually later.
class Calendars {
public:
    // Whether the calendars can be read: not asked yet, readable, or not (no calendar service, or
    // the user turned access off).
    enum class Status { notDetermined, authorised, denied };

    // One occurrence of an event; a repeating event gives one per occurrence.
    struct Event {
        std::string id;                   // empty when the calendar gives none
        std::optional<std::string> title; // none when the event has no title
        double start = 0;                 // seconds since 1970
        double end = 0;
        bool allDay = false;
        std::optional<std::string> color; // "#rrggbb" of the event's calendar
        std::optional<std::string> url;
        std::optional<std::string> location;
        std::optional<std::string> notes;
    };

    virtual ~Calendars() = default;
    // The status and, when authorised, the occurrences that overlap [from, to] of every calendar
    // that is switched on, in the order the calendars give them.
    virtual void read(double from, double to, std::function<void(Status, std::vector<Event>)> done) = 0;
    // Asks for access where the desktop has such a question, then answers (whatever the outcome).
    virtual void request(std::function<void()> done) = 0;
};
