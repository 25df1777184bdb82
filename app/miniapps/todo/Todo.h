#pragma once
#include "core/Uuid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One task of the to-do list.
struct Todo {
    Uuid id = Uuid::random();
    std::string text;
    bool done = false;
    bool operator==(const Todo&) const = default;
};

// The list as "todos.json" holds it: one compact JSON array of {"id", "text", "done"} objects in
// display order, ids in upper case.
std::string encodeTodos(const std::vector<Todo>& items);
// The list from that text; none when the text is not such an array or any member lacks one of the
// three fields, has one of the wrong type or an id that is no UUID (ids are read in either case).
// Other fields are ignored.
std::optional<std::vector<Todo>> decodeTodos(std::string_view json);
