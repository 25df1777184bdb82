#pragma once
#include "ui/View.h"

#include <filesystem>
#include <memory>

class ShelfStore;

// The shelf page: a header with "Clear" while the shelf holds files, then one tile per file in a
// row that scrolls sideways, or a hint on how files get there.
qui::View ShelfPanel(const std::shared_ptr<ShelfStore>& shelf);

// One shelved file: its icon, which drags the file out (the tile stays), its name below, a remove
// button while the pointer is over it; a double click opens the file with its default application.
qui::View ShelfTile(const std::filesystem::path& path, const std::shared_ptr<ShelfStore>& shelf);
