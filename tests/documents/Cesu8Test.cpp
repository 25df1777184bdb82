/*
 * Checks joinedSurrogatePairs, which turns a pair of three-byte surrogate encodings into the
 * single four-byte UTF-8 character they form. It keeps other UTF-8 unchanged and replaces any
 * surrogate without its partner by U+FFFD.
 */
#include "actions/documents/Cesu8.h"

#include <gtest/gtest.h>

TEST(Cesu8, SurrogatePairsBecomeOneCharacter) {
    struct Case {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"Gothic letters as antiword writes them", "x\xED\xA0\x80\xED\xBC\xB2\xED\xA0\x80\xED\xBC\xBFy",
         "x\U00010332\U0001033Fy"},
        {"an emoji", "\xED\xA0\xBD\xED\xB8\x80", "\U0001F600"},
        {"ordinary UTF-8 stays", "caf\xC3\xA9 \xED\x9F\xBF \xE2\x82\xAC \U0001F600",
         "caf\xC3\xA9 \xED\x9F\xBF \xE2\x82\xAC \U0001F600"},
        {"a high surrogate alone", "a\xED\xA0\x80z", "a\uFFFDz"},
        {"a low surrogate alone", "a\xED\xBC\xB2", "a\uFFFD"},
        {"two high surrogates", "\xED\xA0\x80\xED\xA0\x80", "\uFFFD\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinedSurrogatePairs(c.in), c.out) << c.what;
}
