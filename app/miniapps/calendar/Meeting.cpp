#include "Meeting.h"

#include "core/UnicodeText.h"
#include "core/Uuid.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {
// The hosts of the meeting services, four with the first segment of their path. A link of one of
// them is "https://", then anything up to white space, "<", ">" or a double quote, with the host
// somewhere after the scheme. The text is scanned rather than matched with a regular expression:
// the standard library's matcher recurses once per character and a long description would exhaust
// the stack.
constexpr std::string_view meetingHosts[] = {
    "zoom.us",
    "meet.google.com",
    "teams.microsoft.com",
    "teams.live.com",
    "webex.com",
    "whereby.com",
    "gotomeeting.com",
    "gotomeet.me",
    "bluejeans.com",
    "meet.jit.si",
    "chime.aws",
    "slack.com/huddle",
    "facetime.apple.com",
    "around.co",
    "discord.gg",
    "discord.com/channels",
    "skype.com",
    "riverside.fm",
    "cal.com/video",
    "meeting.zoho.com/meeting",
    "ringcentral.com",
};

// A link runs to white space of any script (a no-break space after a meeting number is common in
// invitations), "<", ">" or a double quote.
bool endsLink(std::string_view text, std::size_t at) {
    const char c = text[at];
    return c == '<' || c == '>' || c == '"' || unicode::whiteSpaceLength(text, at) > 0;
}

std::size_t runEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && !endsLink(text, from))
        ++from;
    return from;
}

// The leftmost link that starts with one of `schemes` and whose rest (up to the end of its run)
// satisfies `accept`; the match runs to the end of the run.
template <class Accept>
std::optional<std::string> firstLink(std::string_view text, std::initializer_list<std::string_view> schemes,
                                     Accept accept) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (std::string_view scheme : schemes) {
            if (text.compare(at, scheme.size(), scheme) != 0) continue;
            const std::size_t end = runEnd(text, at + scheme.size());
            if (accept(text.substr(at + scheme.size(), end - at - scheme.size())))
                return std::string(text.substr(at, end - at));
        }
    }
    return std::nullopt;
}

std::optional<std::string> meetingLink(std::string_view text) {
    return firstLink(text, {"https://"}, [](std::string_view rest) {
        for (std::string_view host : meetingHosts)
            if (rest.find(host) != std::string_view::npos) return true;
        return false;
    });
}

std::optional<std::string> webLink(std::string_view text) {
    return firstLink(text, {"http://", "https://"}, [](std::string_view rest) { return !rest.empty(); });
}

// Whether an event's own address can be opened: a scheme, then something, with no white space.
bool validUrl(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == 0 || colon == std::string::npos || colon + 1 == text.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(text[i])) && text[i] != '+' && text[i] != '-' &&
            text[i] != '.')
            return false;
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}
} // namespace

MeetingLink MeetingLink::of(const std::optional<std::string>& url, const std::optional<std::string>& location,
                            const std::optional<std::string>& notes) {
    std::string text;
    for (const auto* part : {&url, &location, &notes}) {
        if (!*part) continue;
        if (!text.empty()) text += ' ';
        text += **part;
    }
    MeetingLink result;
    result.link = meetingLink(text);
    result.known = result.link.has_value();
    if (!result.link) {
        if (url) {
            if (validUrl(*url)) result.link = url;
        } else if (location) {
            result.link = webLink(*location);
        }
    }
    return result;
}

Meeting Meeting::from(const Calendars::Event& event) {
    const MeetingLink link = MeetingLink::of(event.url, event.location, event.notes);
    return Meeting{
        .id = event.id.empty() ? Uuid::random().string() : event.id,
        .title = event.title.value_or("Untitled"),
        .start = event.start,
        .end = event.end,
        .allDay = event.allDay,
        .color = event.color.value_or(systemBlue),
        .link = link.link,
        .known = link.known,
    };
}
