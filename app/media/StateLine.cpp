#include "StateLine.h"

#include "core/Base64.h"

#include <nlohmann/json.hpp>

namespace {
std::string text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The adapter writes 1 or 0; a reader takes any number (non-zero is true) or a boolean.
bool flag(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number_integer()) return it->get<long long>() != 0;
    if (it->is_number_unsigned()) return it->get<unsigned long long>() != 0;
    if (it->is_number_float()) return it->get<double>() != 0.0;
    return false;
}
} // namespace

std::optional<StateLine> StateLine::parse(std::string_view line) {
    auto object = nlohmann::json::parse(line, nullptr, /*allow_exceptions*/ false);
    if (!object.is_object()) return std::nullopt;
    StateLine state;
    auto title = object.find("title");
    if (title != object.end() && title->is_string()) {
        state.track = NowPlaying{title->get<std::string>(), text(object, "artist"), flag(object, "playing"),
                                 text(object, "app"), text(object, "bundle")};
    }
    auto art = object.find("art");
    state.hasArt = art != object.end();
    if (state.hasArt && art->is_string()) state.art = base64::decode(art->get_ref<const std::string&>());
    return state;
}
