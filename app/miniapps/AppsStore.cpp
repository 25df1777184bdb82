#include "AppsStore.h"

#include "core/Defaults.h"
#include "core/Settings.h"

#include <algorithm>
#include <string>

namespace {
// The stored names as a list of strings; absent, not an array, or an array with anything but
// strings reads as empty. Unknown names are skipped, repeats kept.
std::vector<AppID> readIDs(const char* key) {
    std::vector<AppID> ids;
    auto value = Defaults::standard().object(key);
    const Array* array = value ? value->as<Array>() : nullptr;
    if (!array) return ids;
    for (auto& element : *array)
        if (!element.is<std::string>()) return {};
    for (auto& element : *array)
        if (auto id = appID(*element.as<std::string>())) ids.push_back(*id);
    return ids;
}

Array names(auto&& ids) {
    Array out;
    for (AppID id : ids)
        out.emplace_back(std::string(rawValue(id)));
    return out;
}
} // namespace

AppsStore::AppsStore(bool persist) : persist(persist) {
    std::vector<AppID> saved = persist ? readIDs(state_keys::appOrder) : std::vector<AppID>{};
    // Apps the saved order does not name (new ones, or a lost list) go to the end in default order.
    for (AppID id : allAppIDs())
        if (std::find(saved.begin(), saved.end(), id) == saved.end()) saved.push_back(id);
    order.set(std::move(saved));
    if (persist) {
        auto offIDs = readIDs(state_keys::appsOff);
        off.set(std::set<AppID>(offIDs.begin(), offIDs.end()));
    }
    // Nothing is written back here: a foreign stored value stays until the user changes something.
}

std::vector<AppID> AppsStore::enabled() const {
    std::vector<AppID> out;
    for (AppID id : order())
        if (!off().count(id)) out.push_back(id);
    return out;
}

bool AppsStore::overflows() const {
    return enabled().size() > stripLimit;
}

std::vector<AppID> AppsStore::strip() const {
    auto apps = enabled();
    if (apps.size() > stripLimit) apps.resize(stripLimit - 1);
    return apps;
}

bool AppsStore::isOn(AppID id) const {
    return !off().count(id);
}

void AppsStore::setOn(AppID id, bool on) {
    if (id == AppID::home) return;
    auto next = off();
    if (on)
        next.erase(id);
    else
        next.insert(id);
    off.force(std::move(next));
    save();
}

void AppsStore::move(AppID id, int step) {
    auto next = order();
    auto it = std::find(next.begin(), next.end(), id);
    if (it == next.end()) return;
    const long long i = it - next.begin();
    const long long j = i + step;
    if (j < 0 || j >= static_cast<long long>(next.size())) return;
    std::swap(next[std::size_t(i)], next[std::size_t(j)]);
    order.force(std::move(next));
    save();
}

void AppsStore::save() {
    if (!persist) return;
    Defaults::standard().set(state_keys::appOrder, names(order()));
    Defaults::standard().set(state_keys::appsOff, names(off()));
}
