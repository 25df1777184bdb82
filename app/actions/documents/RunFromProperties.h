#pragma once
#include "RichText.h"

#include <string>

// A run of `text` with the character properties a reader resolved (each optional, absent = plain).
template <class Properties> TextRun runFromProperties(const Properties& p, const std::string& text) {
    TextRun r;
    r.text = text;
    r.bold = p.bold.value_or(false);
    r.italic = p.italic.value_or(false);
    r.underline = p.underline.value_or(false);
    r.strike = p.strike.value_or(false);
    r.pointSize = p.size;
    r.rgb = p.rgb;
    r.fontFamily = p.font.value_or("");
    return r;
}
