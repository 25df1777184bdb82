#include "BundleInfo.h"

#include "core/Bundle.h"
#include "core/Files.h"

#include <nlohmann/json.hpp>

namespace {
std::string text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return it->get<std::string>();
}
} // namespace

BundleInfo BundleInfo::load(const std::filesystem::path& file) {
    BundleInfo info;
    auto bytes = files::read(file);
    if (!bytes) return info;
    auto object = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions*/ false);
    if (!object.is_object()) return info;
    info.version = text(object, "version");
    info.updateFeed = text(object, "updateFeed");
    info.website = text(object, "website");
    info.support = text(object, "support");
    return info;
}

BundleInfo BundleInfo::main() {
    return load(bundle::resources() / "info.json");
}
