#include "DefaultsFile.h"

#include "Files.h"
#include "ValueJson.h"
#include "Xdg.h"

namespace defaults_file {
std::filesystem::path standardPath() {
    return xdg::configHome() / "quillaby" / "defaults.json";
}

std::map<std::string, Value> read(const std::filesystem::path& file) {
    std::map<std::string, Value> values;
    auto text = files::read(file);
    if (!text) return values;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return values;
    for (auto& [k, v] : json.items())
        if (auto value = fromJson(v)) values.insert_or_assign(k, *value);
    return values;
}

std::shared_ptr<Defaults> snapshot(const std::filesystem::path& file) {
    auto defaults = std::make_shared<MemoryDefaults>();
    for (auto& [key, value] : read(file))
        defaults->set(key, value);
    return defaults;
}
} // namespace defaults_file
