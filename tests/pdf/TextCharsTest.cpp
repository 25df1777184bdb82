#include "actions/pdf/TextChars.h"

#include <QChar>
#include <QString>
#include <gtest/gtest.h>

// The PDF text conversions judge white space and invisible formatting as Qt did for them before,
// character for character across the Basic Multilingual Plane.
TEST(TextChars, SpacesAndFormatCharactersAreQtsOwn) {
    for (char32_t c = 0; c <= 0xffff; ++c) {
        if (c >= 0xd800 && c <= 0xdfff) continue;
        const QChar qc{char16_t(c)};
        EXPECT_EQ(text_chars::isSpace(c), qc.isSpace()) << std::hex << unsigned(c);
        EXPECT_EQ(text_chars::isFormat(c), qc.category() == QChar::Other_Format) << std::hex << unsigned(c);
    }
}

TEST(TextChars, VisibleUnitsCountAsQtStringsDo) {
    const char* texts[] = {"",
                           "Hello, world",
                           " \t\n ",
                           "a\u00a0b\u2003c",          // no-break and em spaces
                           "\u200f\u0627\u0644\u200e", // direction marks around Arabic letters
                           "soft\u00adhyphen\ufeff",
                           "\U0001F600 emoji", // beyond the Basic Multilingual Plane: two units
                           "caf\u00e9 \u65e5\u672c"};
    for (const char* text : texts) {
        const QString q = QString::fromUtf8(text);
        long expected = 0;
        for (const QChar c : q)
            if (!c.isSpace() && c.category() != QChar::Other_Format) ++expected;
        EXPECT_EQ(text_chars::visibleUnits(text), expected) << text;
    }
    EXPECT_EQ(text_chars::visibleUnits("a\xff"
                                       "b"),
              3); // a byte that is not UTF-8 counts once
}

TEST(TextChars, BlankIsWhiteSpaceOnlyAndWellFormed) {
    const struct {
        std::string text;
        bool blank;
    } cases[] = {
        {"", true},
        {" \t\r\n\f\v", true},
        {"\u00a0\u3000\u2028\u2029\u0085", true},
        {"\u200b", false},       // zero-width space is formatting, not white space
        {"\xc2", false},         // cut short
        {"\xc0\xa0", false},     // an overlong no-break space
        {"\xe0\x80\xa0", false}, // an overlong space
        {"\xed\xa0\x80", false}, // a surrogate
        {" \x80 ", false},       // a stray continuation byte
        {"  x ", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(text_chars::isBlank(c.text), c.blank) << c.text;
}
