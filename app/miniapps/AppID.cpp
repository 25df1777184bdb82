#include "AppID.h"

#include <array>

namespace {
struct Row {
    AppID id;
    std::string_view raw, title, symbol;
};

// Indexed by the enumeration's value.
constexpr Row rows[] = {
    {AppID::home, "home", "Music & files", "house.fill"},
    {AppID::shelf, "shelf", "File shelf", "tray.full.fill"},
    {AppID::clipboard, "clipboard", "Clipboard", "doc.on.clipboard.fill"},
    {AppID::todo, "todo", "To-do", "checklist"},
    {AppID::note, "note", "Quick note", "note.text"},
    {AppID::timer, "timer", "Timer", "timer"},
    {AppID::calendar, "calendar", "Next meeting", "calendar"},
    {AppID::system, "system", "System", "gauge.with.dots.needle.50percent"},
    {AppID::color, "color", "Color picker", "eyedropper"},
    {AppID::mirror, "mirror", "Mirror", "person.crop.square"},
    {AppID::capture, "capture", "Capture text", "text.viewfinder"},
    {AppID::recents, "recents", "Recent files", "clock.arrow.circlepath"},
};

constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < std::size(rows); ++i)
        if (static_cast<std::size_t>(rows[i].id) != i) return false;
    return true;
}
static_assert(rowsInOrder(), "the table is indexed by the enumeration");

const Row& row(AppID id) {
    return rows[static_cast<std::size_t>(id)];
}
} // namespace

std::span<const AppID> allAppIDs() {
    static constexpr auto all = [] {
        std::array<AppID, std::size(rows)> a{};
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = rows[i].id;
        return a;
    }();
    return all;
}

std::string_view rawValue(AppID id) {
    return row(id).raw;
}
std::string_view title(AppID id) {
    return row(id).title;
}
std::string_view symbol(AppID id) {
    return row(id).symbol;
}

std::optional<AppID> appID(std::string_view raw) {
    for (auto& r : rows)
        if (r.raw == raw) return r.id;
    return std::nullopt;
}
