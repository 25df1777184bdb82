#pragma once
#include "miniapps/todo/Todo.h"
#include "ui/View.h"

#include <memory>

class TodoStore;

// The to-do page: a field in a capsule where a task is typed and added with Return, "Clear done"
// while a task is ticked off, and the tasks below, or a hint while there are none. A click into the
// capsule asks the shell for the keyboard (notchWantsKeyboard), then focuses the field; the field
// keeps the focus after Return so the next task can be typed at once. The typed text and the focus
// belong to the page while it shows and are never saved.
qui::View TodoPanel(const std::shared_ptr<TodoStore>& todos);

// One task: the tick box (ticking animates its move to the bottom or top), the text on one line,
// struck through when done, and a delete button while the pointer is over the row.
qui::View TodoRow(const Todo& item, const std::shared_ptr<TodoStore>& todos);
