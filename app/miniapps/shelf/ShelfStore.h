#pragma once
#include "core/Published.h"

#include <filesystem>
#include <vector>

// The file shelf: files put aside to be dragged out later, newest first, each at most once. An entry
// is only a path: the shelf never copies, moves or watches the file.
//
// Main thread only. With `persist`, the user defaults key "shelf" (a list of absolute paths, in
// order) is read at creation, keeping only the paths that exist then, and nothing is written back
// until the next change; every add, remove and clear writes the whole list again. Foreign values
// under the key read as an empty shelf. A file that goes away while the app runs stays on the shelf
// until the next start. Without `persist` the defaults are neither read nor written. `items` may be
// set from outside (the snapshot mode does); such a set is not saved.
class ShelfStore {
public:
    using Paths = std::vector<std::filesystem::path>;

    explicit ShelfStore(bool persist);
    ShelfStore(const ShelfStore&) = delete;
    ShelfStore& operator=(const ShelfStore&) = delete;

    Published<Paths> items;
    const bool persist;

    // Puts each file not on the shelf yet at the front, in the order given (so the last new one of a
    // drop ends up first); a file already there keeps its place. Saves, also when nothing was new.
    void add(const Paths& paths);
    // Takes the file off the shelf; saves, also when it was not there.
    void remove(const std::filesystem::path& path);
    // Empties the shelf and saves.
    void clear();

private:
    void save();
};
