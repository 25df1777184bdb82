#pragma once
#include <filesystem>

// The application's data folder, $XDG_DATA_HOME/Quillaby (~/.local/share/Quillaby by default).
// Every call creates it when missing, readable by the user only (0700), and ignores any failure (a
// file in the way, no permission): the store that uses it then fails silently on its own reads and
// writes. Safe from any thread.
std::filesystem::path notchFolder();
