#include "Cesu8.h"
#include "Utf8Append.h"

namespace {
constexpr char32_t replacement = 0xFFFD;

// The surrogate encoded at `i` (three bytes ED A0..BF xx), or 0.
char32_t surrogateAt(std::string_view text, size_t i) {
    if (i + 2 >= text.size()) return 0;
    const auto b0 = static_cast<unsigned char>(text[i]), b1 = static_cast<unsigned char>(text[i + 1]),
               b2 = static_cast<unsigned char>(text[i + 2]);
    if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) return 0;
    return 0xD000 | char32_t(b1 & 0x3F) << 6 | char32_t(b2 & 0x3F);
}
} // namespace

std::string joinedSurrogatePairs(std::string_view text) {
    if (text.find('\xED') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t high = surrogateAt(text, i);
        if (!high) {
            out.push_back(text[i++]);
            continue;
        }
        const char32_t low = surrogateAt(text, i + 3);
        if (high < 0xDC00 && low >= 0xDC00) {
            appendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
            i += 6;
        } else {
            appendUtf8(out, replacement);
            i += 3;
        }
    }
    return out;
}
