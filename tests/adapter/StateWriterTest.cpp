#include "StateWriter.h"
#include "core/Base64.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tunebridge;

namespace {

Reading track(const std::string& title, const std::string& artist, bool playing, size_t artSize) {
    Reading r;
    r.title = title;
    r.artist = artist;
    r.playing = playing;
    r.app = "Player";
    r.bundle = "org.example.Player";
    r.artwork.size = artSize;
    if (artSize) r.artwork.bytes = std::make_shared<const std::string>(artSize, 'x');
    return r;
}

std::string line(const std::string& title, const std::string& artist, bool playing, size_t artSize) {
    return "{\"app\":\"Player\",\"artKey\":\"" + title + "|" + artist + "|" + std::to_string(artSize) +
           "\",\"artist\":\"" + artist +
           "\",\"bundle\":\"org.example.Player\",\"playing\":" + (playing ? "1" : "0") + ",\"title\":\"" +
           title + "\"}\n";
}

std::string lineWithArt(const std::string& title, const std::string& artist, bool playing, size_t artSize) {
    std::string l = line(title, artist, playing, artSize);
    return l.insert(std::string("{\"app\":\"Player\",").size(),
                    "\"art\":\"" + base64::encode(std::string(artSize, 'x')) + "\",");
}

} // namespace

TEST(StateWriter, NothingPlayingIsTheEmptyObjectOnce) {
    StateWriter w;
    EXPECT_EQ(w.lineFor(Reading{}), "{}\n");
    EXPECT_EQ(w.lineFor(Reading{}), std::nullopt);
    Reading emptyTitle = track("", "Band", true, 100);
    EXPECT_EQ(w.lineFor(emptyTitle), std::nullopt);

    StateWriter fresh;
    EXPECT_EQ(fresh.lineFor(emptyTitle), "{}\n");
}

TEST(StateWriter, ArtworkGoesOutOnceThenTheStateRepeatsWithoutIt) {
    StateWriter w;
    auto playing = track("Song", "Band", true, 200'000);
    EXPECT_EQ(w.lineFor(playing), lineWithArt("Song", "Band", true, 200'000));
    EXPECT_EQ(w.lineFor(playing), line("Song", "Band", true, 200'000));
    EXPECT_EQ(w.lineFor(playing), std::nullopt);

    auto paused = track("Song", "Band", false, 200'000);
    EXPECT_EQ(w.lineFor(paused), line("Song", "Band", false, 200'000));
    EXPECT_EQ(w.lineFor(paused), std::nullopt);
}

TEST(StateWriter, KeysAreSortedAndTheLineIsCompactJson) {
    StateWriter w;
    auto l = w.lineFor(track("Song", "Band", true, 3));
    ASSERT_TRUE(l);
    EXPECT_EQ(*l, "{\"app\":\"Player\",\"art\":\"eHh4\",\"artKey\":\"Song|Band|3\",\"artist\":\"Band\","
                  "\"bundle\":\"org.example.Player\",\"playing\":1,\"title\":\"Song\"}\n");
}

TEST(StateWriter, ArtworkLimits) {
    struct Case {
        size_t size;
        bool sent;
    } cases[] = {{0, false}, {1, true}, {3'999'999, true}, {4'000'000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        StateWriter w;
        // The writer applies the limit itself, even when the bytes are at hand.
        auto r = track("Song", "Band", true, c.size);
        auto first = w.lineFor(r);
        ASSERT_TRUE(first);
        EXPECT_EQ(*first,
                  c.sent ? lineWithArt("Song", "Band", true, c.size) : line("Song", "Band", true, c.size));
        // An artwork is not tried again for the same key; without art the repeat is suppressed.
        auto second = w.lineFor(r);
        EXPECT_EQ(second, c.sent ? std::optional(line("Song", "Band", true, c.size)) : std::nullopt);
    }
}

TEST(StateWriter, ArtworkWithoutItsBytesIsNotSent) {
    StateWriter w;
    auto r = track("Song", "Band", true, 0);
    r.artwork.size = 500; // measured, but not loaded
    EXPECT_EQ(w.lineFor(r), line("Song", "Band", true, 500));
}

TEST(StateWriter, NewArtworkKeySendsArtworkAgain) {
    StateWriter w;
    ASSERT_TRUE(w.lineFor(track("Song", "Band", true, 10)));
    ASSERT_TRUE(w.lineFor(track("Song", "Band", true, 10)));
    EXPECT_EQ(w.lineFor(track("Song", "Band", true, 11)), lineWithArt("Song", "Band", true, 11));
    EXPECT_EQ(w.lineFor(track("Other", "Band", true, 11)), lineWithArt("Other", "Band", true, 11));
}

TEST(StateWriter, ArtworkIsSentAgainWhenTheTrackReturnsAfterNothingPlayed) {
    // The reader forgets its artwork on "{}", so the same key must bring the artwork back.
    StateWriter w;
    ASSERT_EQ(w.lineFor(track("Song", "Band", true, 10)), lineWithArt("Song", "Band", true, 10));
    ASSERT_EQ(w.lineFor(Reading{}), "{}\n");
    EXPECT_EQ(w.lineFor(track("Song", "Band", true, 10)), lineWithArt("Song", "Band", true, 10));
}

TEST(StateWriter, StringsAreEscapedAndReadBack) {
    StateWriter w;
    Reading r = track("Say \"hi\"\n\\ \x01 é ♪", "A/B", true, 0);
    r.app = "bad \xff byte";
    auto l = w.lineFor(r);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->find('\n'), l->size() - 1);
    auto j = nlohmann::json::parse(*l);
    EXPECT_EQ(j["title"], *r.title);
    EXPECT_EQ(j["artist"], "A/B");
    EXPECT_EQ(j["artKey"], *r.title + "|A/B|0");
    // Bytes that are not UTF-8 are replaced rather than breaking the line.
    EXPECT_EQ(j["app"], "bad \xEF\xBF\xBD byte");
}

TEST(StateWriter, ErrorLineIsTheProtocolConstant) {
    // One line, a JSON object naming the error, written compactly like every other state line.
    const std::string line = errorLine;
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const auto parsed = nlohmann::json::parse(line, nullptr, /*allow_exceptions*/ false);
    ASSERT_FALSE(parsed.is_discarded()) << line;
    EXPECT_EQ(parsed, nlohmann::json({{"error", "no MediaRemote"}}));
    EXPECT_EQ(parsed.dump() + "\n", line);
}
