#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The home page and the mini-apps. The declaration order is the default order of the tab strip.
enum class AppID {
    home,
    shelf,
    clipboard,
    todo,
    note,
    timer,
    calendar,
    system,
    color,
    mirror,
    capture,
    recents
};

// Every case in declaration order, as many as the table of names holds.
std::span<const AppID> allAppIDs();

// The stable name stored in the user defaults ("lastTab", "appOrder", "appsOff").
std::string_view rawValue(AppID id);
// The case whose raw value is exactly `raw` (case-sensitive); none for any other text.
std::optional<AppID> appID(std::string_view raw);

// The name shown on the tab's tooltip and in the arrange and more panels.
std::string_view title(AppID id);
// The icon, as a symbol name.
std::string_view symbol(AppID id);
