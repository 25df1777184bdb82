#pragma once
#include "actions/FileAction.h"

#include <functional>

// "Convert a File…": an open dialog for one or more files of any type (folders cannot be chosen),
// modal to the application without holding up the main loop. `chosen` gets the files in the
// dialog's order when the user confirms at least one; cancelling does nothing.
void pickFiles(std::function<void(const Paths&)> chosen);
