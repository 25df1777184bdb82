#pragma once
#include <algorithm>
#include <string>
#include <string_view>

// Case rules of ASCII only, for names that protocols and formats define in ASCII (extensions, MIME
// types, URL schemes, tag and font names). Unlike std::tolower they do not follow the process's
// locale, and bytes of UTF-8 sequences pass unchanged.
namespace ascii {

constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), lower);
    return s;
}

constexpr bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

} // namespace ascii
