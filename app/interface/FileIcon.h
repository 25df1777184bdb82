#pragma once
#include "ui/View.h"

#include <filesystem>

// The icon theme's picture for a file (a folder's for a folder), resizable, in a `side` by `side`
// square.
qui::View FileIcon(const std::filesystem::path& path, double side);
