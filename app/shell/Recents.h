#pragma once
#include "actions/FileAction.h"
#include "core/Value.h"

#include <cstddef>
#include <string>
#include <vector>

// One recent result file and when it was remembered.
struct RecentItem {
    std::filesystem::path path;
    Date date;

    // The list keys its rows by the path.
    std::string id() const { return path.string(); }
    bool operator==(const RecentItem&) const = default;
};

// The recent-results list: its stored form under "recents" in the user defaults (one dictionary per
// item with a "path" string and a "date" date, newest first) and the rules that change it.
namespace recents {
inline constexpr std::size_t limit = 20;

// The stored list. No value, a value that is not an array, or an array holding anything but
// dictionaries gives an empty list; a row without a string "path" and a date "date" is skipped.
// Reads only: a foreign value stays stored until the list is next saved.
std::vector<RecentItem> load();
void save(const std::vector<RecentItem>& items);

// `paths` on top, all with `date`, in the given order (repeats in `paths` stay); older entries for the
// same files drop out; at most `limit` entries.
std::vector<RecentItem> remembering(const std::vector<RecentItem>& current, const Paths& paths, Date date);
// The entries whose file or folder still exists.
std::vector<RecentItem> existing(const std::vector<RecentItem>& items);
} // namespace recents
