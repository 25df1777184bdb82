#pragma once
#include <filesystem>
#include <string>

// Where a result goes: beside the input, or in Downloads when the setting asks for it or the input's
// folder is not writable (the temporary folder when there is no Downloads folder). The name is the
// input's base name, a space and the suffix when there is one, and the extension (none for a folder);
// on a clash " 2", " 3", … go before the extension. Creates nothing.
std::filesystem::path outputPath(const std::filesystem::path& input, const std::string& suffix,
                                 const std::string& ext, bool isFolder = false);
