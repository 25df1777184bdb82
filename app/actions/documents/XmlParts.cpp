#include "XmlParts.h"

#include "FormatError.h"

#include <vector>

namespace xml_parts {

void parse(pugi::xml_document& doc, const std::string& bytes) {
    const auto result = doc.load_buffer(bytes.data(), bytes.size(),
                                        pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!result) throw FormatError();
}

std::string_view localName(const char* qualified) {
    std::string_view s(qualified);
    const auto colon = s.find(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

pugi::xml_node child(pugi::xml_node node, std::string_view local) {
    for (auto c : node.children())
        if (c.type() == pugi::node_element && localName(c.name()) == local) return c;
    return {};
}

pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local) {
    for (auto a : node.attributes())
        if (localName(a.name()) == local) return a;
    return {};
}

std::string value(pugi::xml_node node, std::string_view local, const std::string& fallback) {
    auto a = attribute(node, local);
    return a ? std::string(a.value()) : fallback;
}

Descent::Descent(int& depth) : depth_(depth) {
    constexpr int maxDepth = 256;
    if (++depth_ > maxDepth) {
        --depth_;
        throw FormatError();
    }
}

std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string resolve(const std::string& folder, const std::string& target) {
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string piece = path.substr(start, end - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string out;
    for (auto& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}
} // namespace xml_parts
