#include "Clip.h"

#include "core/UnicodeText.h"

#include <filesystem>
#include <nlohmann/json.hpp>

std::vector<std::string> Clip::paths() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string Clip::preview() const {
    switch (kind) {
    case Kind::image:
        return "Image";
    case Kind::files: {
        const auto all = paths();
        std::vector<std::string> names;
        for (const auto& p : all)
            names.push_back(std::filesystem::path(p).filename().string());
        if (names.size() == 1) return names[0];
        std::string joined;
        for (std::size_t i = 0; i < names.size(); ++i)
            joined += (i ? ", " : "") + names[i];
        return std::to_string(names.size()) + " files: " + joined;
    }
    case Kind::text:
        break;
    }
    std::string out;
    for (char c : unicode::trimmed(text)) {
        if (c == '\n')
            out += " \u23CE ";
        else
            out += c;
    }
    return out;
}

std::string kindName(Clip::Kind kind) {
    switch (kind) {
    case Clip::Kind::text:
        return "text";
    case Clip::Kind::image:
        return "image";
    case Clip::Kind::files:
        return "files";
    }
    return "text";
}

std::optional<Clip::Kind> kindNamed(const std::string& name) {
    for (auto k : {Clip::Kind::text, Clip::Kind::image, Clip::Kind::files})
        if (kindName(k) == name) return k;
    return std::nullopt;
}

std::string encodeClips(const std::vector<Clip>& clips) {
    auto array = nlohmann::json::array();
    for (const auto& c : clips)
        array.push_back({{"id", c.id.string()},
                         {"kind", kindName(c.kind)},
                         {"text", c.text},
                         {"imageFile", c.imageFile},
                         {"app", c.app},
                         {"date", c.date.sinceReference}});
    // Invalid UTF-8 cannot reach here (texts are made valid when read), but a replacement beats a throw.
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::vector<Clip>> decodeClips(const std::string& json) {
    const auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions*/ false);
    if (!doc.is_array()) return std::nullopt;
    std::vector<Clip> clips;
    for (const auto& o : doc) {
        if (!o.is_object()) return std::nullopt;
        auto text = [&](const char* key) -> const std::string* {
            auto it = o.find(key);
            return it != o.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
        };
        const auto id = text("id");
        const auto kind = text("kind");
        const auto body = text("text");
        const auto imageFile = text("imageFile");
        const auto app = text("app");
        const auto date = o.find("date");
        if (!id || !kind || !body || !imageFile || !app || date == o.end() || !date->is_number())
            return std::nullopt;
        const auto uuid = Uuid::parse(*id);
        const auto k = kindNamed(*kind);
        if (!uuid || !k) return std::nullopt;
        clips.push_back({*uuid, *k, *body, *imageFile, *app, Date{date->get<double>()}});
    }
    return clips;
}
