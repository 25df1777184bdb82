#include "media/StateLine.h"
#include "core/Base64.h"

#include <gtest/gtest.h>

TEST(StateLine, ReadsATrackFromAnyValidObject) {
    struct Case {
        const char* line;
        std::optional<NowPlaying> track;
    };
    const std::vector<Case> cases = {
        {R"({"app":"Rhythmbox","artKey":"A|B|0","artist":"B","bundle":"org.gnome.Rhythmbox3","playing":1,"title":"A"})",
         NowPlaying{"A", "B", true, "Rhythmbox", "org.gnome.Rhythmbox3"}},
        // Key order, spacing and escapes are JSON's business.
        {R"( { "title" : "\u00c9t\u00e9" , "playing" : 0 , "artist" : "a\"b" } )",
         NowPlaying{"Été", "a\"b", false, "", ""}},
        // Missing or non-string strings count as empty.
        {R"({"title":"A","artist":7,"app":null,"bundle":["x"]})", NowPlaying{"A", "", false, "", ""}},
        {R"({"title":""})", NowPlaying{"", "", false, "", ""}},
        // "playing": a number (non-zero) or a boolean; anything else is not playing.
        {R"({"title":"A","playing":true})", NowPlaying{"A", "", true, "", ""}},
        {R"({"title":"A","playing":false})", NowPlaying{"A", "", false, "", ""}},
        {R"({"title":"A","playing":2})", NowPlaying{"A", "", true, "", ""}},
        {R"({"title":"A","playing":-1})", NowPlaying{"A", "", true, "", ""}},
        {R"({"title":"A","playing":0.5})", NowPlaying{"A", "", true, "", ""}},
        {R"({"title":"A","playing":0.0})", NowPlaying{"A", "", false, "", ""}},
        {R"({"title":"A","playing":"1"})", NowPlaying{"A", "", false, "", ""}},
        {R"({"title":"A","playing":null})", NowPlaying{"A", "", false, "", ""}},
        // Without a title string nothing plays.
        {"{}", std::nullopt},
        {R"({"error":"no MediaRemote"})", std::nullopt},
        {R"({"title":5,"artist":"B","playing":1})", std::nullopt},
        {R"({"title":null})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto state = StateLine::parse(c.line);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->track, c.track);
    }
}

TEST(StateLine, SkipsWhatIsNotAJsonObject) {
    for (const char* line : {"", "garbage", "[1,2]", "\"title\"", "42", "null", "{\"title\":\"A\"",
                             "{\"title\":\"A\"}x", "{\"title\":\"A\"}{}", "{\"title\":\"\xff\xfe\"}"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(StateLine::parse(line));
    }
}

TEST(StateLine, DecodesArtOnlyFromStrictBase64) {
    const std::string bytes = "\x89PNG\r\n\x1a\n and more";
    struct Case {
        std::string art; // the JSON value of "art", or empty for no key
        bool hasArt;
        std::optional<std::string> decoded;
    };
    const std::vector<Case> cases = {
        {"\"" + base64::encode(bytes) + "\"", true, bytes},
        {"", false, std::nullopt},
        {"\"%%%%\"", true, std::nullopt},
        {"\"aGVsbG8\"", true, std::nullopt},     // padding missing
        {"\"aGVs\\nbG8=\"", true, std::nullopt}, // a line break inside
        {"\"\"", true, std::string()},
        {"null", true, std::nullopt},
        {"12", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.art);
        const std::string line =
            c.art.empty() ? R"({"title":"A"})" : R"({"art":)" + c.art + R"(,"title":"A"})";
        auto state = StateLine::parse(line);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->hasArt, c.hasArt);
        EXPECT_EQ(state->art, c.decoded);
    }
}
