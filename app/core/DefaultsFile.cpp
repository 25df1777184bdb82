#include "DefaultsFile.h"

#include "Files.h"
#include "ValueJson.h"
#include "Xdg.h"

namespace defaults_file {
std::filesystem::path standardPath() {
    return xdg::configHome() / "quillaby" / "defaults.json";
}

Contents read(const std::filesystem::path& file) {
    Contents contents;
    auto text = files::read(file);
    if (!text) {
        std::error_code error;
        contents.unreadable =
            std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found;
        return contents;
    }
    // A file cut short, a stray comma or a byte that is not UTF-8 all fail to parse.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        contents.unreadable = true;
        return contents;
    }
    for (auto& [k, v] : json.items())
        if (auto value = fromJson(v)) contents.values.insert_or_assign(k, *value);
    return contents;
}

std::shared_ptr<Defaults> snapshot(const std::filesystem::path& file) {
    auto defaults = std::make_shared<MemoryDefaults>();
    for (auto& [key, value] : read(file).values)
        defaults->set(key, value);
    return defaults;
}
} // namespace defaults_file
