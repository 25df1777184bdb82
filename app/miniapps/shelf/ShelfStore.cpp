/*
 * Keeps the shelf's paths in a published vector and mirrors them to the user defaults. storedPaths
 * reads the key once, at construction. Each add, remove or clear builds a new vector, publishes
 * it, then calls save, which rewrites the whole list when persisting.
 */
#include "ShelfStore.h"

#include "core/Defaults.h"
#include "core/Settings.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// The stored paths; absent, not a list, or a list with anything but strings reads as empty.
ShelfStore::Paths storedPaths() {
    ShelfStore::Paths paths;
    auto value = Defaults::standard().object(state_keys::shelf);
    const Array* array = value ? value->as<Array>() : nullptr;
    if (!array) return paths;
    for (const auto& element : *array) {
        const std::string* path = element.as<std::string>();
        // A single element that is not a string discards the entire list, not just that entry.
        if (!path) return {};
        paths.emplace_back(*path);
    }
    return paths;
}
} // namespace

ShelfStore::ShelfStore(bool persist) : persist(persist) {
    if (!persist) return;
    Paths kept;
    for (auto& path : storedPaths()) {
        std::error_code error;
        // With an error code, fs::exists returns false when the check fails, so an unreachable
        // path is dropped like a missing one.
        if (fs::exists(path, error)) kept.push_back(std::move(path));
    }
    // This set does not save, so dropped paths stay in the defaults until the next change.
    items.set(std::move(kept));
}

void ShelfStore::add(const Paths& paths) {
    Paths next = items();
    for (const auto& path : paths)
        if (std::find(next.begin(), next.end(), path) == next.end()) next.insert(next.begin(), path);
    items.set(std::move(next));
    save();
}

void ShelfStore::remove(const fs::path& path) {
    Paths next = items();
    // Removes every entry equal to `path` as a filesystem::path.
    std::erase(next, path);
    items.set(std::move(next));
    save();
}

void ShelfStore::clear() {
    items.set({});
    save();
}

void ShelfStore::save() {
    if (!persist) return;
    Array paths;
    for (const auto& path : items())
        paths.emplace_back(path.string());
    Defaults::standard().set(state_keys::shelf, std::move(paths));
}
