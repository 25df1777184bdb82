#include "actions/documents/SymbolFont.h"

#include <gtest/gtest.h>

// Symbol-font codes read as what the font shows, whether written as Latin characters or moved to
// the private area; text outside the font's codes stays as it is.
TEST(SymbolFont, CodesReadAsTheCharactersTheFontShows) {
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"a+b=p", "α+β=π"},
        {"\u00b7 \u00ae \u00b3 \u00de", "• → ≥ ⇒"},
        {"\uf061\uf0ae\uf0b7", "α→•"},
        {"\uf0e6\uf0f6", "⎛⎞"},
        {"\t1\n", "\t1\n"},
        {"€世", "€世"},           // not codes of the font: kept
        {"1\u00852\uf0f0", "12"}, // codes without a character are left out
    };
    for (auto& c : cases)
        EXPECT_EQ(fromSymbolFont(c.text), c.shown) << c.text;
    EXPECT_TRUE(isSymbolFont("SYMBOL"));
    EXPECT_FALSE(isSymbolFont("Symbol MT Std"));
    EXPECT_EQ(symbolCharacter("Symbol", 0xF0DA), "∨");
    EXPECT_EQ(symbolCharacter("Wingdings", 0xF0FC), "\uf0fc");
    EXPECT_EQ(symbolCharacter("Symbol", 0xD800), "");
}
