#pragma once
#include "RichText.h"

#include <cstdint>
#include <optional>
#include <string>

// The character properties a style or a run of a word-processing document sets; each is optional
// (absent = inherited, and plain when nothing sets it).
struct CharacterProperties {
    std::optional<bool> bold, italic, underline, strike;
    std::optional<double> size;
    std::optional<std::uint32_t> rgb;
    std::optional<std::string> font;

    // Lays `o` over these: what `o` sets wins.
    void over(const CharacterProperties& o) {
        if (o.bold) bold = o.bold;
        if (o.italic) italic = o.italic;
        if (o.underline) underline = o.underline;
        if (o.strike) strike = o.strike;
        if (o.size) size = o.size;
        if (o.rgb) rgb = o.rgb;
        if (o.font) font = o.font;
    }

    // A run of `text` with these properties.
    TextRun run(const std::string& text) const {
        TextRun r;
        r.text = text;
        r.bold = bold.value_or(false);
        r.italic = italic.value_or(false);
        r.underline = underline.value_or(false);
        r.strike = strike.value_or(false);
        r.pointSize = size;
        r.rgb = rgb;
        r.fontFamily = font.value_or("");
        return r;
    }
};
