#include "Command.h"

#include <cstdint>
#include <vector>

namespace tunebridge {
namespace {

// Strict UTF-8 decoding: no overlong forms, no surrogates, nothing above U+10FFFF.
bool decodeUtf8(std::string_view bytes, std::vector<char32_t>& out) {
    size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<std::uint8_t>(bytes[i]);
        int extra;
        char32_t cp;
        if (b < 0x80) {
            extra = 0;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + extra >= bytes.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<std::uint8_t>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

// White space and line ends as Unicode defines them (space separators, tab, line and paragraph ends).
bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool equals(const std::vector<char32_t>& text, size_t begin, size_t end, std::string_view word) {
    if (end - begin != word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (text[begin + k] != static_cast<char32_t>(word[k])) return false;
    return true;
}

} // namespace

std::optional<Command> parseCommand(std::string_view piece) {
    std::vector<char32_t> text;
    if (!decodeUtf8(piece, text)) return std::nullopt;
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    if (equals(text, begin, end, "toggle")) return Command::toggle;
    if (equals(text, begin, end, "next")) return Command::next;
    if (equals(text, begin, end, "prev")) return Command::previous;
    return std::nullopt;
}

} // namespace tunebridge
