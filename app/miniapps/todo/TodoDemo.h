#pragma once
#include "Todo.h"

#include <vector>

// The snapshot mode's to-dos: three everyday tasks, the first two open, the third done.
std::vector<Todo> demonstrationTodos();
