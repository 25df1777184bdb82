#include "Recents.h"

#include "core/Defaults.h"
#include "core/Settings.h"

#include <algorithm>
#include <system_error>

namespace recents {
namespace {
constexpr const char* key = state_keys::recents;
}

std::vector<RecentItem> load() {
    std::vector<RecentItem> items;
    auto value = Defaults::standard().object(key);
    const Array* rows = value ? value->as<Array>() : nullptr;
    if (!rows) return items;
    // The list is read as a whole as dictionaries: one foreign element loses every row.
    if (!std::all_of(rows->begin(), rows->end(), [](const Value& row) { return row.is<Dict>(); }))
        return items;
    for (auto& row : *rows) {
        auto& dict = *row.as<Dict>();
        auto path = dict.find("path");
        auto date = dict.find("date");
        if (path == dict.end() || date == dict.end()) continue;
        auto* pathText = path->second.as<std::string>();
        auto* when = date->second.as<Date>();
        if (!pathText || !when) continue;
        items.push_back({std::filesystem::path(*pathText), *when});
    }
    return items;
}

void save(const std::vector<RecentItem>& items) {
    Array rows;
    for (auto& item : items)
        rows.emplace_back(Dict{{"path", item.path.string()}, {"date", item.date}});
    Defaults::standard().set(key, std::move(rows));
}

std::vector<RecentItem> remembering(const std::vector<RecentItem>& current, const Paths& paths, Date date) {
    std::vector<RecentItem> next;
    for (auto& path : paths)
        next.push_back({path, date});
    for (auto& item : current)
        if (std::find(paths.begin(), paths.end(), item.path) == paths.end()) next.push_back(item);
    if (next.size() > limit) next.resize(limit);
    return next;
}

std::vector<RecentItem> existing(const std::vector<RecentItem>& items) {
    std::vector<RecentItem> kept;
    for (auto& item : items) {
        std::error_code error;
        if (std::filesystem::exists(item.path, error)) kept.push_back(item);
    }
    return kept;
}
} // namespace recents
