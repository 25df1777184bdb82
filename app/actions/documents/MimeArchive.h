#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A MIME message's Content-Type value split up: "text/html; charset=windows-1252" gives the
// lower-case type "text/html" and the parameters by lower-case name, quotes removed.
struct MimeContentType {
    std::string type;
    std::map<std::string, std::string> parameters;

    std::string parameter(const std::string& name) const;
};
MimeContentType parseMimeContentType(std::string_view value);

// One leaf part of a MIME message, its transfer encoding (quoted-printable, base64) undone.
struct MimePart {
    MimeContentType contentType;
    std::string location; // its Content-Location, as written
    std::string id;       // its Content-ID, without the angle brackets
    std::string body;
};

// A web archive (MHT, as browsers and Word save a page with its pictures): a MIME message whose
// parts are the page and the resources it refers to.
struct WebArchive {
    MimePart page;               // the page itself: HTML, or plain text when the archive has no HTML
    std::vector<MimePart> parts; // every leaf part, the page included, in the archive's order
};

// Reads a MIME message, following multipart bodies a bounded number of levels deep. The page is the
// part the archive's "start" parameter names, else the first HTML part, else the first plain-text
// part; nothing when the message holds neither.
std::optional<WebArchive> readWebArchive(std::string_view message);
