#include "TextChars.h"

#include <cstdint>

namespace text_chars {
namespace {
// One UTF-8 sequence from `at`: its code point and length, or a length of 1 and no character for a
// byte that starts no well-formed sequence (overlong forms and surrogates included).
struct Decoded {
    char32_t c = 0;
    int length = 1;
    bool valid = false;
};

Decoded decode(std::string_view text, size_t at) {
    const auto byte = [&](size_t k) { return static_cast<std::uint8_t>(text[at + k]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    int length = 0;
    char32_t c = 0;
    std::uint8_t low = 0x80, high = 0xbf; // the allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        c = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        c = lead & 0x0f;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return {};
    }
    if (at + size_t(length) > text.size()) return {};
    for (int k = 1; k < length; ++k) {
        const std::uint8_t next = byte(size_t(k));
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return {};
        c = (c << 6) | (next & 0x3f);
    }
    return {c, length, true};
}
} // namespace

bool isSpace(char32_t c) {
    if (c == 0x20 || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0) return true;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

bool isFormat(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range ranges[] = {
        {0x00ad, 0x00ad}, {0x0600, 0x0605}, {0x061c, 0x061c}, {0x06dd, 0x06dd}, {0x070f, 0x070f},
        {0x0890, 0x0891}, {0x08e2, 0x08e2}, {0x180e, 0x180e}, {0x200b, 0x200f}, {0x202a, 0x202e},
        {0x2060, 0x2064}, {0x2066, 0x206f}, {0xfeff, 0xfeff}, {0xfff9, 0xfffb},
    };
    for (auto& range : ranges)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

long visibleUnits(std::string_view utf8) {
    long units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const Decoded d = decode(utf8, i);
        i += size_t(d.length);
        if (!d.valid)
            ++units;
        else if (d.c > 0xffff)
            units += 2;
        else if (!isSpace(d.c) && !isFormat(d.c))
            ++units;
    }
    return units;
}

bool isBlank(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const Decoded d = decode(utf8, i);
        if (!d.valid || !isSpace(d.c)) return false;
        i += size_t(d.length);
    }
    return true;
}
} // namespace text_chars
