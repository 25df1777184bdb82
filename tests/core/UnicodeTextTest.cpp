/*
 * Pins down the unicode helpers by example: counting characters as a reader sees them, trimming
 * Unicode white space, and measuring one white-space character at a byte offset. It also covers
 * canonical comparison, replacing malformed UTF-8 and validating it. Each helper is called on its
 * own with std::string byte input, so the tests need no setup and run in any order.
 */
#include "core/UnicodeText.h"

#include <gtest/gtest.h>

// A letter with its combining accent, a pair of regional indicators forming a flag, a family
// joined by zero-width joiners, and a CR LF pair each count as one character. A count past the end
// returns the whole text, and empty text returns empty.
TEST(UnicodeText, FirstCharactersCountsWhatAReaderSees) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string expected;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 5, "abc"},
        {"e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301"},                          // letter + combining accent
        {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 1, "\U0001F1E9\U0001F1EA"}, // one flag
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467x", 1, "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"\r\nab", 1, "\r\n"},
        {"", 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicode::firstCharacters(c.text, c.count), c.expected) << c.text;
}

TEST(UnicodeText, TrimmedRemovesEveryKindOfSpaceAtTheEnds) {
    // ASCII and Unicode spaces at both ends go alike, line separators included, while the space
    // inside the text stays.
    EXPECT_EQ(unicode::trimmed(" \t\n\u00A0\u2003 a b \r\n\u2028"), "a b");
    EXPECT_EQ(unicode::trimmed(" \n "), "");
    EXPECT_EQ(unicode::trimmed("x"), "x");
}

// The result is the byte length of the white-space character starting at that offset. 0 means none
// starts there: a letter, a byte inside a sequence, a sequence cut short, or an offset past the
// end.
TEST(UnicodeText, WhiteSpaceLengthOfTheCharacterAtAByte) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t at, length;
    } cases[] = {
        {"a space", "a b", 1, 1},
        {"a tab", "\t", 0, 1},
        {"a no-break space after a letter", "a\u00A0", 1, 2},
        {"a thin space", "\u2009", 0, 3},
        {"an ideographic space", "\u3000", 0, 3},
        {"a line separator", "\u2028", 0, 3},
        {"a letter", "a b", 0, 0},
        {"an accented letter", "\u00E9", 0, 0},
        {"a zero-width space is not white space", "\u200B", 0, 0},
        {"the second byte of a no-break space", "\u00A0", 1, 0},
        {"a no-break space cut short", "\xC2", 0, 0},
        {"past the end", "a", 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicode::whiteSpaceLength(c.text, c.at), c.length) << c.what;
}

TEST(UnicodeText, CanonicalEquivalence) {
    EXPECT_TRUE(unicode::canonicallyEqual("caf\u00E9", "cafe\u0301"));
    EXPECT_TRUE(unicode::canonicallyEqual("\u212B", "\u00C5")); // Angstrom sign and A with ring
    EXPECT_FALSE(unicode::canonicallyEqual("cafe", "caf\u00E9"));
    EXPECT_FALSE(unicode::canonicallyEqual("\uFB01", "fi")); // compatible only, not canonical
}

TEST(UnicodeText, MalformedSequencesBecomeReplacementCharacters) {
    EXPECT_EQ(unicode::validUtf8("ok \xC3\xA9"), "ok \xC3\xA9");
    EXPECT_EQ(unicode::validUtf8("a\xFF"
                                 "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(unicode::validUtf8("\xE2\x82"), "\xEF\xBF\xBD");
    // Each byte of the two-byte overlong form becomes its own replacement character, so two bytes
    // in give two replacements out.
    EXPECT_EQ(unicode::validUtf8(std::string("\xC0\x80", 2)), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(UnicodeText, WellFormedUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"ASCII, accents, an emoji", "note \xC3\xA9 \xF0\x9F\x98\x80", true},
        {"a NUL byte", std::string("a\0b", 3), true},
        {"the last code point", "\xF4\x8F\xBF\xBF", true},
        {"Latin-1", "caf\xE9", false},
        {"a lone continuation byte", "\x80", false},
        {"a cut sequence at the end", "ok \xE2\x82", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicode::isValidUtf8(c.bytes), c.valid) << c.what;
}
