#pragma once
#include "Todo.h"
#include "core/Published.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The to-do list, top first: new tasks at the top, ticked-off tasks at the bottom, ticked-on tasks
// back at the top; nothing else reorders it (a list read from the file keeps the file's order).
//
// Main thread only. With `persist`, "todos.json" in the data folder is read at creation and the whole
// list is written again after every change, atomically, by the file writer's thread (the main thread
// never waits on the disk). Failures are silent: a file that cannot be read or decoded (one bad member
// spoils it all) leaves the list empty, and the first save moves it aside ("todos (unreadable).json")
// before it writes the list; a failed write leaves the file as it was while the list in memory keeps
// the change, and is made again later (FileWriter). Without `persist` nothing is read or written. `items` may
// be set from outside (the snapshot mode does); such a set is not saved.
class TodoStore {
public:
    explicit TodoStore(bool persist);
    TodoStore(const TodoStore&) = delete;
    TodoStore& operator=(const TodoStore&) = delete;

    Published<std::vector<Todo>> items;
    // "todos.json" in the data folder; none when the store does not persist.
    const std::optional<std::filesystem::path> file;

    // The open tasks: the to-do tab's badge.
    int remaining() const;

    // Adds the text, trimmed of whitespace and line breaks, as a new open task at the top; a text
    // with nothing left changes and saves nothing.
    void add(const std::string& text);
    // Ticks the stored task with `item`'s id off (to the bottom) or on (to the top); nothing when no
    // task has that id.
    void toggle(const Todo& item);
    // Removes the task with `item`'s id; saves even when there was none.
    void remove(const Todo& item);
    // Removes every ticked-off task, keeping the others' order; saves even when none was done.
    void clearDone();

private:
    void save();
};
