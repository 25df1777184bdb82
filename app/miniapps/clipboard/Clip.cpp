#include "Clip.h"

#include "core/FileUri.h"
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
        // A name that is not UTF-8 shows with replacement marks; the entry keeps its bytes.
        for (const auto& p : all)
            names.push_back(unicode::validUtf8(std::filesystem::path(p).filename().string()));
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
    for (const auto& c : clips) {
        nlohmann::json entry = {{"id", c.id.string()},
                                {"kind", kindName(c.kind)},
                                {"text", unicode::validUtf8(c.text)},
                                {"imageFile", c.imageFile},
                                {"app", c.app},
                                {"date", c.date.sinceReference}};
        // JSON text is Unicode, a file name is bytes: paths that are not UTF-8 are kept as file URIs
        // too, and "text" holds what they show as (for readers that know only the six members).
        if (c.kind == Clip::Kind::files && !unicode::isValidUtf8(c.text)) {
            auto uris = nlohmann::json::array();
            for (const auto& p : c.paths())
                uris.push_back(file_uri::uriOf(p));
            entry[fileUrisMember] = std::move(uris);
        }
        array.push_back(std::move(entry));
    }
    // Texts are made valid when read and above; a replacement still beats a throw.
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
// The paths of a files entry from its file URIs, joined as `Clip::text` holds them; nothing when the
// member is not a list of local file URIs.
std::optional<std::string> pathsFromUris(const nlohmann::json& uris) {
    if (!uris.is_array() || uris.empty()) return std::nullopt;
    std::string joined;
    for (const auto& uri : uris) {
        if (!uri.is_string()) return std::nullopt;
        const auto path = file_uri::pathOf(uri.get_ref<const std::string&>());
        if (!path) return std::nullopt;
        joined += (joined.empty() ? "" : "\n") + *path;
    }
    return joined;
}
} // namespace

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
        std::string kept = *body;
        if (*k == Clip::Kind::files)
            if (auto uris = o.find(fileUrisMember); uris != o.end())
                if (auto paths = pathsFromUris(*uris)) kept = std::move(*paths);
        clips.push_back({*uuid, *k, std::move(kept), *imageFile, *app, Date{date->get<double>()}});
    }
    return clips;
}
