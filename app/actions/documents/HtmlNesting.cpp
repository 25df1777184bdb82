#include "HtmlNesting.h"
#include "core/Ascii.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool uncounted(const std::string& name) {
    return isOneOf(name, {"area",  "base",  "br",       "col",     "embed", "hr",     "img",      "input",
                          "link",  "meta",  "param",    "source",  "track", "wbr",    "p",        "li",
                          "dt",    "dd",    "tr",       "td",      "th",    "option", "optgroup", "thead",
                          "tbody", "tfoot", "colgroup", "caption", "rt",    "rp"});
}

// The index just past the first `needle` at or after `from`, case-insensitively; the end when none.
size_t after(std::string_view html, size_t from, std::string_view needle) {
    auto it = std::search(html.begin() + std::ptrdiff_t(from), html.end(), needle.begin(), needle.end(),
                          [](char a, char b) { return ascii::lower(a) == ascii::lower(b); });
    return it == html.end() ? html.size() : size_t(it - html.begin()) + needle.size();
}
} // namespace

int htmlNestingDepth(std::string_view html) {
    std::vector<std::string> open;
    size_t deepest = 0;
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        ++i;
        if (html.substr(i, 3) == "!--") {
            i = after(html, i + 3, "-->");
            continue;
        }
        if (i < html.size() && (html[i] == '!' || html[i] == '?')) {
            i = after(html, i, ">");
            continue;
        }
        const bool closing = i < html.size() && html[i] == '/';
        if (closing) ++i;
        std::string name;
        while (i < html.size() && (std::isalnum((unsigned char)html[i]) || html[i] == '-' || html[i] == ':'))
            name += ascii::lower(html[i++]);
        if (name.empty() || !std::isalpha((unsigned char)name[0])) continue;
        // To the end of the tag, over quoted attribute values.
        char quote = 0;
        bool selfClosing = false;
        for (; i < html.size(); ++i) {
            const char c = html[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                selfClosing = i > 0 && html[i - 1] == '/';
                ++i;
                break;
            }
        }
        if (closing) {
            auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend()) open.erase(std::prev(match.base()), open.end());
            continue;
        }
        if (isOneOf(name, {"script", "style", "title", "textarea"}) && !selfClosing) {
            i = after(html, i, "</" + name);
            continue;
        }
        if (selfClosing || uncounted(name)) continue;
        open.push_back(name);
        deepest = std::max(deepest, open.size());
    }
    return int(deepest);
}
