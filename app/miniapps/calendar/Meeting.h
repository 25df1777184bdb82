#pragma once
#include "core/Calendars.h"

#include <optional>
#include <string>

// One coming event as the next-meetings list shows it.
struct Meeting {
    // The colour of events whose calendar has none: the system blue.
    static constexpr const char* systemBlue = "#0A84FF";

    std::string id;
    std::string title;
    double start = 0; // seconds since 1970
    double end = 0;
    bool allDay = false;
    std::string color; // "#rrggbb"
    std::optional<std::string> link;
    // `link` is a link of a known meeting service (the button says "Join", else "Open").
    bool known = true;

    bool operator==(const Meeting&) const = default;

    // The meeting for one event: defaults for what it lacks, and its link by the link rule.
    static Meeting from(const Calendars::Event& event);
};

// What a meeting's button opens: the first meeting-service link in the event's URL, location or
// notes (known); else the event's own URL, whatever its scheme; else a web link written in its
// location. Links in the notes count only for known services.
struct MeetingLink {
    std::optional<std::string> link;
    bool known = false;
    static MeetingLink of(const std::optional<std::string>& url, const std::optional<std::string>& location,
                          const std::optional<std::string>& notes);
};
