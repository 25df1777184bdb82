#include "MimeArchive.h"

#include "core/Ascii.h"

#include <QByteArray>
#include <algorithm>

namespace {

// Multipart bodies inside multipart bodies: web archives use two levels at most (related, with an
// alternative inside); a message nesting deeper is left unread past this.
constexpr int maxNesting = 8;

std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    return ascii::lowered(std::string(s));
}

struct Entity {
    std::map<std::string, std::string> headers; // lower-case name → value, folded lines joined
    std::string_view body;
};

// Splits an entity into its headers and its body at the first empty line.
Entity splitEntity(std::string_view text) {
    Entity entity;
    std::string name;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        const size_t next = eol == std::string_view::npos ? text.size() : eol + 1;
        std::string_view line = text.substr(pos, (eol == std::string_view::npos ? text.size() : eol) - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = next;
        if (line.empty()) break;
        if ((line.front() == ' ' || line.front() == '\t') && !name.empty()) {
            entity.headers[name] += ' ';
            entity.headers[name] += trimmed(line);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        name = lower(trimmed(line.substr(0, colon)));
        // The first of a repeated header counts, as mail readers take it.
        if (entity.headers.count(name)) {
            name.clear();
            continue;
        }
        entity.headers[name] = std::string(trimmed(line.substr(colon + 1)));
    }
    entity.body = text.substr(std::min(pos, text.size()));
    return entity;
}

std::string header(const Entity& entity, const std::string& name) {
    auto found = entity.headers.find(name);
    return found == entity.headers.end() ? std::string() : found->second;
}

// The parts between a multipart body's delimiter lines; the line break before each delimiter
// belongs to the delimiter. A body cut off before its closing delimiter gives the parts it holds.
std::vector<std::string_view> splitMultipart(std::string_view body, const std::string& boundary) {
    const std::string delimiter = "--" + boundary;
    std::vector<std::string_view> parts;
    size_t partStart = std::string_view::npos;
    for (size_t pos = 0; pos <= body.size();) {
        const size_t eol = body.find('\n', pos);
        const size_t lineEnd = eol == std::string_view::npos ? body.size() : eol;
        const std::string_view line = body.substr(pos, lineEnd - pos);
        if (line.starts_with(delimiter)) {
            if (partStart != std::string_view::npos) {
                size_t end = pos;
                if (end > partStart && body[end - 1] == '\n') --end;
                if (end > partStart && body[end - 1] == '\r') --end;
                parts.push_back(body.substr(partStart, std::max(end, partStart) - partStart));
            }
            if (line.substr(delimiter.size()).starts_with("--")) return parts;
            partStart = lineEnd == body.size() ? body.size() : lineEnd + 1;
        }
        if (eol == std::string_view::npos) break;
        pos = eol + 1;
    }
    if (partStart != std::string_view::npos && partStart < body.size())
        parts.push_back(body.substr(partStart));
    return parts;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string fromQuotedPrintable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '=') {
            out += s[i];
            continue;
        }
        // "=" at a line's end (white space may follow it) joins the line to the next.
        size_t j = i + 1;
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t'))
            ++j;
        if (j == s.size() || s[j] == '\n') {
            i = j;
            continue;
        }
        if (s[j] == '\r' && (j + 1 == s.size() || s[j + 1] == '\n')) {
            i = j + 1;
            continue;
        }
        const int high = i + 1 < s.size() ? hexValue(s[i + 1]) : -1;
        const int low = i + 2 < s.size() ? hexValue(s[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
            out += char(high * 16 + low);
            i += 2;
        } else {
            // Not an escape: writers that forget to encode "=" mean the character itself.
            out += '=';
        }
    }
    return out;
}

std::string decodedBody(std::string_view body, const std::string& transferEncoding) {
    const std::string encoding = lower(trimmed(transferEncoding));
    if (encoding == "quoted-printable") return fromQuotedPrintable(body);
    if (encoding == "base64") {
        // Line breaks and other characters outside the alphabet are skipped.
        const QByteArray decoded = QByteArray::fromBase64(QByteArray(body.data(), qsizetype(body.size())));
        return decoded.toStdString();
    }
    return std::string(body);
}

std::string withoutAngles(std::string_view id) {
    id = trimmed(id);
    if (id.size() >= 2 && id.front() == '<' && id.back() == '>') id = id.substr(1, id.size() - 2);
    return std::string(id);
}

void collectParts(std::string_view text, int depth, std::vector<MimePart>& out) {
    const Entity entity = splitEntity(text);
    MimeContentType type = parseMimeContentType(header(entity, "content-type"));
    if (type.type.empty()) type.type = "text/plain";
    if (type.type.starts_with("multipart/")) {
        const std::string boundary = type.parameter("boundary");
        if (boundary.empty() || depth >= maxNesting) return;
        for (std::string_view part : splitMultipart(entity.body, boundary))
            collectParts(part, depth + 1, out);
        return;
    }
    MimePart part;
    part.contentType = std::move(type);
    part.location = std::string(trimmed(header(entity, "content-location")));
    part.id = withoutAngles(header(entity, "content-id"));
    part.body = decodedBody(entity.body, header(entity, "content-transfer-encoding"));
    out.push_back(std::move(part));
}

bool isHtml(const MimePart& part) {
    return part.contentType.type == "text/html" || part.contentType.type == "application/xhtml+xml";
}
} // namespace

std::string MimeContentType::parameter(const std::string& name) const {
    auto found = parameters.find(name);
    return found == parameters.end() ? std::string() : found->second;
}

MimeContentType parseMimeContentType(std::string_view value) {
    MimeContentType out;
    size_t pos = value.find(';');
    out.type = lower(trimmed(value.substr(0, pos)));
    while (pos != std::string_view::npos && pos < value.size()) {
        ++pos; // past ';'
        const size_t equals = value.find('=', pos);
        if (equals == std::string_view::npos) break;
        const std::string name = lower(trimmed(value.substr(pos, equals - pos)));
        size_t i = equals + 1;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        std::string parameter;
        if (i < value.size() && value[i] == '"') {
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size()) ++i;
                parameter += value[i];
            }
            pos = value.find(';', i);
        } else {
            pos = value.find(';', i);
            parameter = std::string(trimmed(value.substr(i, pos == std::string_view::npos ? pos : pos - i)));
        }
        if (!name.empty()) out.parameters.emplace(name, std::move(parameter));
    }
    return out;
}

std::optional<WebArchive> readWebArchive(std::string_view message) {
    WebArchive archive;
    collectParts(message, 0, archive.parts);
    const MimeContentType top = parseMimeContentType(header(splitEntity(message), "content-type"));
    const std::string start = withoutAngles(top.parameter("start"));
    const MimePart* page = nullptr;
    if (!start.empty())
        for (auto& part : archive.parts)
            if (part.id == start) {
                page = &part;
                break;
            }
    for (auto& part : archive.parts)
        if (!page && isHtml(part)) page = &part;
    for (auto& part : archive.parts)
        if (!page && part.contentType.type == "text/plain") page = &part;
    if (!page) return std::nullopt;
    archive.page = *page;
    return archive;
}
