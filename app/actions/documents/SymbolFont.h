#pragma once
#include <string>
#include <string_view>

// Text set in the Symbol font says one thing and shows another: its letters are Greek ("a" shows
// as α), its punctuation mathematical. Word and RTF files hold such text as the font's own codes,
// either as Latin characters or moved to U+F020–U+F0FF; these are the characters it shows.
bool isSymbolFont(std::string_view fontName);

// The UTF-8 `text`, written in the Symbol font, as the Unicode characters it shows. Codes the font
// has no character for are left out; characters outside its codes are kept.
std::string fromSymbolFont(std::string_view text);

// What a character chosen from a font's own codes shows (Word's inserted symbols): in the Symbol
// font its Unicode character, in other fonts (Wingdings, say) the code itself, left to that font
// to draw. Empty for a code no character has.
std::string symbolCharacter(std::string_view fontName, char32_t code);
