/*
 * Checks the ASCII-only text helpers. Lowering changes only A to Z, case-blind equality needs
 * equal lengths and leaves other bytes as they are, and prefix tests ignore case.
 */
#include "core/Ascii.h"

#include <gtest/gtest.h>

TEST(Ascii, LowersOnlyAsciiLettersAndComparesWithoutCase) {
    // The bytes of "É" and "Ä" pass unchanged: only A to Z change.
    EXPECT_EQ(ascii::lowered("PHOTO.JPEG É Ä [Z@]"), "photo.jpeg É Ä [z@]");
    EXPECT_TRUE(ascii::equalNoCase("Image/PNG", "image/png"));
    EXPECT_FALSE(ascii::equalNoCase("image/png", "image/pn"));
    // These differ in bytes outside A to Z, so no folding makes them equal.
    EXPECT_FALSE(ascii::equalNoCase("É", "é"));
    struct Case {
        const char* text;
        const char* prefix;
        bool starts;
    };
    const Case cases[] = {
        {"HTTPS://example.org/a.png", "https://", true},
        {"Data:image/png;base64,AAAA", "data:", true},
        {"http", "https://", false},
        {"ftp://host/a.png", "https://", false},
        {"", "", true},
    };
    // The last case shows that an empty prefix starts any text, even empty text.
    for (const Case& c : cases)
        EXPECT_EQ(ascii::startsWithNoCase(c.text, c.prefix), c.starts) << c.text;
}
