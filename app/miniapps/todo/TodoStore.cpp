/*
 * Owns the published to-do list and its file. The constructor decodes the file once. Each change
 * copies `items`, edits the copy, publishes it and calls save, which hands the full encoded list
 * to the shared file writer.
 */
#include "TodoStore.h"

#include "core/FileWriter.h"
#include "core/StoreFile.h"
#include "core/UnicodeText.h"
#include "miniapps/NotchFolder.h"

#include <algorithm>

namespace {
std::optional<std::filesystem::path> todoFile(bool persist) {
    if (!persist) return std::nullopt;
    return notchFolder() / "todos.json";
}

} // namespace

TodoStore::TodoStore(bool persist) : file(todoFile(persist)) {
    if (!file) return;
    // A file that fails to load or decode leaves `items` at its default, empty.
    if (auto list = store_file::load(*file, [](std::string bytes) { return decodeTodos(bytes); }))
        items.set(std::move(*list));
}

int TodoStore::remaining() const {
    // Counts items whose `done` is false.
    return int(std::count_if(items().begin(), items().end(), [](const Todo& t) { return !t.done; }));
}

void TodoStore::add(const std::string& text) {
    std::string task(unicode::trimmed(text));
    // Whitespace-only input returns here, before any publish or save.
    if (task.empty()) return;
    auto next = items();
    next.insert(next.begin(), Todo{.text = std::move(task)});
    items.set(std::move(next));
    save();
}

void TodoStore::toggle(const Todo& item) {
    auto next = items();
    auto found = std::find_if(next.begin(), next.end(), [&](const Todo& t) { return t.id == item.id; });
    if (found == next.end()) return;
    // The item is copied out, flipped and reinserted: with [A, B, C], ticking A off gives [B, C,
    // A]; ticking C on again gives [C, A, B].
    Todo moved = *found;
    moved.done = !moved.done;
    next.erase(found);
    if (moved.done)
        next.push_back(std::move(moved));
    else
        next.insert(next.begin(), std::move(moved));
    items.set(std::move(next));
    save();
}

void TodoStore::remove(const Todo& item) {
    auto next = items();
    // Matches by id only, so a stale copy of `item` still removes the stored task.
    std::erase_if(next, [&](const Todo& t) { return t.id == item.id; });
    items.set(std::move(next));
    save();
}

void TodoStore::clearDone() {
    auto next = items();
    std::erase_if(next, [](const Todo& t) { return t.done; });
    items.set(std::move(next));
    save();
}

void TodoStore::save() {
    if (!file) return;
    // Encodes the current list each time; the write itself happens on the file writer's thread.
    FileWriter::shared().write(*file, encodeTodos(items()));
}
