#pragma once
#include "Defaults.h"
#include "Value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

// The file the user defaults are kept in: one JSON object of settings.
namespace defaults_file {
// $XDG_CONFIG_HOME/quillaby/defaults.json
std::filesystem::path standardPath();

struct Contents {
    // The values the file holds; a value JSON can't give is left out.
    std::map<std::string, Value> values;
    // The file is there but can't be read, does not parse or is not a JSON object: it gives no
    // values, and it is not to be replaced unseen.
    bool unreadable = false;
};
Contents read(const std::filesystem::path& file);

// The defaults as the file holds them now, in memory: what a conversion run reads (it changes no
// setting, and a change made meanwhile is not its concern).
std::shared_ptr<Defaults> snapshot(const std::filesystem::path& file = standardPath());
} // namespace defaults_file
