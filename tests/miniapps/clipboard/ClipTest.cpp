/*
 * Tests for the Clip value. They check how its one-line preview is built for each kind, and how
 * encodeClips and decodeClips turn a list of clips into compact JSON and back. The cases pin the
 * stored form's member names, the id and date formats, and how file paths that are not UTF-8 keep
 * their bytes through an extra URI member while older files without that member still load. They
 * also pin the rule that decodeClips returns no value for the whole list when any single entry is
 * malformed.
 */
#include "miniapps/clipboard/Clip.h"
#include "ClipboardFakes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// An image shows a fixed word, and a single path shows its last component. Several paths are
// counted as non-empty lines and named after "N files: ", so the blank line before /c/z is skipped
// and the count is 3. An empty files text gives "0 files: ", and a newline inside a name splits it
// into two entries. Text is trimmed of surrounding whitespace, including a non-breaking space and
// a line separator, and each inner newline becomes a return symbol with a space on each side,
// while a lone carriage return is kept.
TEST(Clip, PreviewByKind) {
    struct Case {
        Clip::Kind kind;
        std::string text, preview;
    } cases[] = {
        {Clip::Kind::image, "", "Image"},
        {Clip::Kind::files, "/home/ann/Report.pdf", "Report.pdf"},
        {Clip::Kind::files, "/a/x.png\n/b/y.txt\n\n/c/z", "3 files: x.png, y.txt, z"},
        {Clip::Kind::files, "", "0 files: "},
        {Clip::Kind::files, "/a/new\nline.txt", "2 files: new, line.txt"},
        {Clip::Kind::text, "  \n first\nsecond \r third\n\t ", "first \u23CE second \r third"},
        {Clip::Kind::text, "\u00A0caf\u00E9\u2028", "caf\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Only kind and text feed the preview here, so the new id and date that makeClip's entries
        // carry don't affect the result.
        EXPECT_EQ(makeClip(c.kind, c.text).preview(), c.preview);
    }
}

// The cases vary what the stored form must carry: the first has an image file named with the
// upper-case id, the second has empty app and image members and a negative fractional date, and
// the third has a non-ASCII character, quotes and a trailing newline that must be escaped.
TEST(Clip, StoredFormRoundTripsAndNamesEveryMember) {
    const auto id = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    const std::vector<Clip> clips = {
        {id, Clip::Kind::image, "", "0F8FAD5B-D9CB-469F-A165-70867728950E.png", "Viewer",
         Date{1.25e8 + 0.375}},
        {Uuid::random(), Clip::Kind::files, "/a\n/b", "", "", Date{-3.5}},
        {Uuid::random(), Clip::Kind::text, "caf\u00E9 \"quoted\"\n", "", "Editor", Date{0}},
    };
    const std::string json = encodeClips(clips);
    // A default nlohmann::json object keeps its keys sorted. So an exact match after a parse and
    // re-dump means the encoder writes no whitespace, writes members in that same order, and
    // formats numbers as the library does.
    EXPECT_EQ(nlohmann::json::parse(json).dump(), json) << "written compactly";
    // The id was parsed from lower case but is written in upper case.
    EXPECT_NE(json.find("\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\""), std::string::npos);
    // 1.25e8 + 0.375 is exact in a double because 0.375 is 3/8, so it must appear as 125000000.375
    // with no exponent or rounding.
    EXPECT_NE(json.find("\"date\":125000000.375"), std::string::npos);
    EXPECT_EQ(decodeClips(json), clips);
}

TEST(Clip, PathsThatAreNotUtf8KeepTheirBytesInTheStoredForm) {
    const std::string latin1 = "/home/ann/caf\xE9.txt";
    const std::vector<Clip> clips = {
        {Uuid::random(), Clip::Kind::files, latin1 + "\n/home/ann/b.txt", "", "Files", Date{7}},
    };
    const std::string json = encodeClips(clips);
    const auto stored = nlohmann::json::parse(json);
    // Readers that know only the six members see the name with a replacement mark.
    EXPECT_EQ(stored[0]["text"], "/home/ann/caf\uFFFD.txt\n/home/ann/b.txt");
    // Each path is also stored as a file URI with the lone byte percent-encoded as %E9, so the
    // exact bytes can be recovered although the text member holds only a lossy form.
    EXPECT_EQ(stored[0][fileUrisMember],
              (nlohmann::json{"file:///home/ann/caf%E9.txt", "file:///home/ann/b.txt"}));
    // Decoding takes the paths from the URI list, so the raw E9 byte comes back and the list
    // compares equal to the one encoded.
    EXPECT_EQ(decodeClips(json), clips);
    // The preview is built from the raw text, and the invalid byte is shown as the replacement
    // mark.
    EXPECT_EQ(clips[0].preview(), "2 files: caf\uFFFD.txt, b.txt");

    // Files written before, and entries whose URIs don't read as local paths, keep their text.
    const std::string older =
        R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","kind":"files","text":"/a/b","imageFile":"","app":"","date":1}])";
    EXPECT_EQ(decodeClips(older)->at(0).text, "/a/b");
    // Each value is ignored and the text member is kept: a non-file scheme, a non-string element,
    // a bare string instead of an array, and an empty array.
    for (const char* uris : {R"(["https://x/y"])", R"([1])", R"("file:///c")", R"([])"}) {
        auto doc = nlohmann::json::parse(older);
        doc[0][fileUrisMember] = nlohmann::json::parse(uris);
        EXPECT_EQ(decodeClips(doc.dump())->at(0).text, "/a/b") << uris;
    }
    // Re-encoding clips whose paths are all valid UTF-8 adds no URI member.
    EXPECT_TRUE(nlohmann::json::parse(encodeClips(*decodeClips(older)))[0].count(fileUrisMember) == 0)
        << "UTF-8 paths are stored as before";
}

TEST(Clip, AnyBadMemberMakesTheWholeFileUnusable) {
    const std::string good =
        R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","kind":"text","text":"a","imageFile":"","app":"","date":1})";
    // Later checks build on this entry decoding, so a failure here stops the test.
    ASSERT_TRUE(decodeClips("[" + good + "]"));
    EXPECT_EQ(decodeClips("[" + good + "]")->at(0).id.string(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    // An unknown member placed before the known ones still gives one clip.
    EXPECT_EQ(decodeClips(R"([{"extra":1,)" + good.substr(1) + "]")->size(), 1u)
        << "other members are ignored";
    // Each pair rewrites one part of the good entry: an id one digit short, an id with a non-hex
    // letter, an unknown kind, a numeric text, a missing app member, a date given as a string, and
    // a null image file name.
    const std::pair<std::string, std::string> bad[] = {
        {"\"0f8fad5b-d9cb-469f-a165-70867728950e\"", "\"0f8fad5b-d9cb-469f-a165-70867728950\""},
        {"\"0f8fad5b-d9cb-469f-a165-70867728950e\"", "\"zf8fad5b-d9cb-469f-a165-70867728950e\""},
        {"\"text\",", "\"link\","},
        {"\"text\":\"a\"", "\"text\":1"},
        {",\"app\":\"\"", ""},
        {"\"date\":1", "\"date\":\"1\""},
        {"\"imageFile\":\"\"", "\"imageFile\":null"},
    };
    for (const auto& [from, to] : bad) {
        std::string broken = good;
        broken.replace(broken.find(from), from.size(), to);
        SCOPED_TRACE(broken);
        // The broken entry follows a valid one, so the whole array must be rejected rather than
        // the bad entry being dropped.
        EXPECT_FALSE(decodeClips("[" + good + "," + broken + "]"));
    }
    // Empty input, an object instead of an array, non-object elements, text that isn't JSON and
    // truncated JSON all give no value.
    for (const char* junk : {"", "{}", "[1]", "[[]]", "not json", "[{\"id\":"})
        EXPECT_FALSE(decodeClips(junk)) << junk;
    // An empty array is valid and decodes to an empty list, unlike the failures above.
    EXPECT_EQ(decodeClips("[]"), std::vector<Clip>{});
}
