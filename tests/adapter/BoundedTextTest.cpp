#include "BoundedText.h"

#include <gtest/gtest.h>

using tunebridge::boundedText;

TEST(BoundedText, CutsAtTheLimitButNeverInsideACharacter) {
    const std::string e = "\xC3\xA9";            // é, two bytes
    const std::string euro = "\xE2\x82\xAC";     // €, three bytes
    const std::string face = "\xF0\x9F\x98\x80"; // 😀, four bytes
    struct Case {
        const char* what;
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"short", "Song", 8, "Song"},
        {"exactly the limit", "12345678", 8, "12345678"},
        {"plain letters", "123456789", 8, "12345678"},
        {"two-byte character ending at the limit", "123456" + e + "x", 8, "123456" + e},
        {"two-byte character across the limit", "1234567" + e, 8, "1234567"},
        {"three-byte character across the limit", "123456" + euro, 8, "123456"},
        {"four-byte character across the limit", "12345" + face, 8, "12345"},
        {"four-byte character after the limit", "12345678" + face, 8, "12345678"},
        {"only a character too long", face, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundedText(c.text, c.limit), c.expected) << c.what;
    EXPECT_EQ(boundedText(std::string(5'000'000, 'x')).size(), tunebridge::textLimit);
}
