#pragma once
#include "Value.h"

#include <filesystem>
#include <map>
#include <string>

// The file the user defaults are kept in: one JSON object of settings.
namespace defaults_file {
// $XDG_CONFIG_HOME/quillaby/defaults.json
std::filesystem::path standardPath();

// The values the file holds; none when it is missing or not a JSON object, and a value JSON can't
// give is left out.
std::map<std::string, Value> read(const std::filesystem::path& file);
} // namespace defaults_file
