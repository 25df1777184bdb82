// The adapter as the music watcher runs it (perl, run.pl, the staged library), against a private
// session bus and the fake MPRIS player.
#include "Harness.h"
#include "core/Base64.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace adapter_harness;
using testing_support::TempDir;

namespace {

// AddressSanitizer keeps freed memory in quarantine, so resident size says nothing there.
#ifdef ADAPTER_ASAN_RUNTIME
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif

// The adapter's regular reading runs every 100 ms here instead of once a second, so that "nothing
// more is written" is watched over three readings in a fraction of a second.
const std::string kReadingEvery = "TUNEBRIDGE_READING_MS=100";
constexpr double kQuiet = 0.3;
// A generous bound for a line that is due; it only matters when the test fails.
constexpr double kDue = 10;

std::string stateLine(const std::string& title, const std::string& artist, bool playing, size_t artSize,
                      const std::string& art = "", const std::string& app = "Fake Player",
                      const std::string& bundle = "fake-player") {
    nlohmann::json j = {{"app", app},
                        {"artKey", title + "|" + artist + "|" + std::to_string(artSize)},
                        {"artist", artist},
                        {"bundle", bundle},
                        {"playing", playing ? 1 : 0},
                        {"title", title}};
    if (!art.empty()) j["art"] = art;
    return j.dump();
}

class AdapterProcess : public ::testing::Test {
protected:
    SessionBus bus;
    TempDir dir;

    // The adapter sees only the desktop entries a test puts in its folder.
    std::vector<std::string> env() const {
        return {bus.environment(), kReadingEvery, "XDG_DATA_HOME=" + (dir / "data").string(),
                "XDG_DATA_DIRS=" + (dir / "nodata").string()};
    }
    // A player that plays "Song" by "Band", with the given control lines applied after.
    void play(FakePlayer& player, const std::vector<std::string>& extra = {}) {
        for (const char* line : {"title Song", "artist Band", "status Playing"})
            player.control(line);
        for (const auto& line : extra)
            player.control(line);
        player.control("changed");
    }
};

} // namespace

TEST_F(AdapterProcess, NothingPlayingIsWrittenOnce) {
    AdapterChild adapter(env());
    EXPECT_EQ(adapter.readLine(kDue), "{}");
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
}

TEST_F(AdapterProcess, ATrackWithArtworkIsSentOnceThenRepeatedWithoutIt) {
    std::string bytes = makeArtwork(dir / "cover.jpg", 200'000);
    FakePlayer player(bus);
    play(player, {"art " + fileUrl(dir / "cover.jpg")});
    AdapterChild adapter(env());

    EXPECT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 200'000, base64::encode(bytes)));
    EXPECT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 200'000));
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);

    player.control("status Paused");
    player.control("changed");
    EXPECT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", false, 200'000));
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
}

class ArtworkLimit : public AdapterProcess, public ::testing::WithParamInterface<size_t> {};

TEST_P(ArtworkLimit, IsAppliedBeforeEncoding) {
    size_t size = GetParam();
    bool sent = size <= 3'999'999;
    std::string bytes = makeArtwork(dir / "cover.png", size);
    FakePlayer player(bus);
    play(player, {"art " + fileUrl(dir / "cover.png")});
    AdapterChild adapter(env());

    EXPECT_EQ(adapter.readLine(kDue),
              stateLine("Song", "Band", true, size, sent ? base64::encode(bytes) : ""));
    if (sent) {
        EXPECT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, size));
    }
    // Not tried again for the same key, and the repeated state is suppressed.
    player.control("changed");
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ArtworkLimit, ::testing::Values(3'999'999, 4'000'000));

struct Published {
    const char* what;
    std::vector<std::string> controls; // {DIR} stands for the test's folder
    std::string expected;              // the line it gives
};

// Each way a player can publish its track, in turn to one adapter: between two cases the player plays
// another track, so every case's line is due even when it equals an earlier case's.
TEST_F(AdapterProcess, EachWayOfPublishingGivesOneLineAndTheAdapterKeepsRunning) {
    ::mkfifo((dir / "fifo").c_str(), 0600);
    std::filesystem::create_directory(dir / "folder");
    makeArtwork(dir / "huge.png", 6'000'000);
    const Published cases[] = {
        {"NoArtwork", {"title Song", "artist Band", "status Playing"}, stateLine("Song", "Band", true, 0)},
        {"Paused", {"title Song", "artist Band", "status Paused"}, stateLine("Song", "Band", false, 0)},
        {"Stopped", {"title Song", "artist Band", "status Stopped"}, "{}"},
        {"EmptyTitle", {"title ", "artist Band", "status Playing"}, "{}"},
        {"NoTitle", {"no-title", "artist Band", "status Playing"}, "{}"},
        {"TitleNotAString", {"title-number 42", "artist Band", "status Playing"}, "{}"},
        {"ArtistAsPlainString",
         {"title Song", "artist-string Solo", "status Playing"},
         stateLine("Song", "Solo", true, 0)},
        {"NoArtist", {"title Song", "no-artist", "status Playing"}, stateLine("Song", "", true, 0)},
        {"ArtMissing",
         {"title Song", "artist Band", "art file://{DIR}/missing.png", "status Playing"},
         stateLine("Song", "Band", true, 0)},
        {"ArtFolder",
         {"title Song", "artist Band", "art file://{DIR}/folder", "status Playing"},
         stateLine("Song", "Band", true, 0)},
        {"ArtFifo",
         {"title Song", "artist Band", "art file://{DIR}/fifo", "status Playing"},
         stateLine("Song", "Band", true, 0)},
        {"ArtDevZero",
         {"title Song", "artist Band", "art file:///dev/zero", "status Playing"},
         stateLine("Song", "Band", true, 0)},
        {"ArtOverWeb",
         {"title Song", "artist Band", "art https://example.invalid/a.png", "status Playing"},
         stateLine("Song", "Band", true, 0)},
        {"ArtHuge",
         {"title Song", "artist Band", "art file://{DIR}/huge.png", "status Playing"},
         stateLine("Song", "Band", true, 6'000'000)},
        {"ArtInline",
         {"title Song", "artist Band", "art data:image/png;base64,AAECAw==", "status Playing"},
         stateLine("Song", "Band", true, 4, "AAECAw==")},
    };
    // Each set of controls is applied at once: the adapter's regular reading must not see half of it.
    const std::vector<std::string> between = {"title Interlude", "artist Other", "no-art", "status Playing",
                                              "changed"};
    FakePlayer player(bus);
    player.controlAtOnce(between);
    AdapterChild adapter(env());
    ASSERT_EQ(adapter.readLine(kDue), stateLine("Interlude", "Other", true, 0));

    for (const Published& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> controls = c.controls;
        for (auto& line : controls)
            if (auto at = line.find("{DIR}"); at != std::string::npos)
                line.replace(at, 5, dir.path().string());
        controls.push_back("changed");
        player.controlAtOnce(controls);
        EXPECT_EQ(adapter.readLine(kDue), c.expected);
        // A line with artwork is followed by the same state without it.
        if (auto art = nlohmann::json::parse(c.expected).value("art", ""); !art.empty()) {
            auto repeat = nlohmann::json::parse(c.expected);
            repeat.erase("art");
            EXPECT_EQ(adapter.readLine(kDue), repeat.dump());
        }
        EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
        // Still reading commands and the bus.
        adapter.write("next\n");
        if (c.expected != "{}") {
            EXPECT_TRUE(player.waitForCall("Next"));
        }
        ASSERT_EQ(adapter.wait(0), std::nullopt);

        player.controlAtOnce(between);
        ASSERT_EQ(adapter.readLine(kDue), stateLine("Interlude", "Other", true, 0));
    }
}

TEST_F(AdapterProcess, LongTextsAreCutBeforeTheyAreWritten) {
    // A title of a megabyte (as some web players publish a whole page) and an artist whose 4 KB end
    // inside a three-byte character.
    const std::string title(1'000'000, 't');
    std::string artist = std::string(4095, 'a');
    for (int i = 0; i < 1000; ++i)
        artist += "\xE2\x82\xAC";
    FakePlayer player(bus);
    for (const std::string& line : {"title " + title, "artist " + artist, std::string("status Playing")})
        player.control(line);
    player.control("changed");
    AdapterChild adapter(env());
    auto line = adapter.readLine(kDue);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, stateLine(title.substr(0, 4096), artist.substr(0, 4095), true, 0));
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
}

TEST_F(AdapterProcess, CommandsReachTheNowPlayingPlayer) {
    FakePlayer player(bus);
    play(player);
    AdapterChild adapter(env());
    ASSERT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 0));

    // "TOGGLE" is no command; " next " is; the 70-byte line arrives as 63 bytes of x (nothing) and
    // "   prev" (a command of its own); the last "toggle" shows that everything before it was read.
    adapter.write("TOGGLE\n next \n" + std::string(63, 'x') + "   prev\ntoggle\n");
    std::vector<std::string> calls;
    for (int i = 0; i < 100 && (calls.empty() || calls.back() != "PlayPause"); ++i) {
        auto more = player.callsWithin(0.1);
        calls.insert(calls.end(), more.begin(), more.end());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"Next", "Previous", "PlayPause"}));
    // The toggle paused the player; the state is read again shortly after.
    EXPECT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", false, 0));
}

TEST_F(AdapterProcess, CommandsWrittenAtOnceAreCarriedOutInOrder) {
    FakePlayer player(bus);
    play(player);
    AdapterChild adapter(env());
    ASSERT_TRUE(adapter.readLine(kDue));
    adapter.write("toggle\nnext\nprev\n");
    EXPECT_TRUE(player.waitForCall("PlayPause"));
    EXPECT_TRUE(player.waitForCall("Next", 1));
    EXPECT_TRUE(player.waitForCall("Previous", 1));
}

TEST_F(AdapterProcess, GarbageOnStandardInputIsIgnored) {
    FakePlayer player(bus);
    play(player);
    AdapterChild adapter(env());
    ASSERT_TRUE(adapter.readLine(kDue));
    long before = residentKb(adapter.pid());

    std::string garbage(1 << 20, '\0');
    std::uint32_t x = 12345;
    for (auto& c : garbage) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    std::string oneLine(1 << 20, 'n'); // a single 1 MB line
    adapter.write(garbage + "\n" + oneLine + "\nnext\n");
    EXPECT_TRUE(player.waitForCall("Next"));
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
    EXPECT_EQ(adapter.wait(0), std::nullopt);
    // Input is consumed piece by piece; none of it is kept.
    if (kMemoryMeasurable) {
        EXPECT_LT(residentKb(adapter.pid()) - before, 1024);
    }
}

TEST_F(AdapterProcess, AFloodOfUnchangedPropertiesWritesNothing) {
    FakePlayer player(bus);
    play(player);
    AdapterChild adapter(env());
    ASSERT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 0));
    long before = residentKb(adapter.pid());

    player.control("flood 20000");
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
    if (kMemoryMeasurable) {
        EXPECT_LT(residentKb(adapter.pid()) - before, 4096);
    }

    // A real change after the flood still gives exactly one line.
    player.control("title Next Song");
    player.control("changed");
    EXPECT_EQ(adapter.readLine(kDue), stateLine("Next Song", "Band", true, 0));
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
}

TEST_F(AdapterProcess, AChangeWithoutASignalIsFoundByTheRegularReading) {
    FakePlayer player(bus);
    play(player);
    AdapterChild adapter(env());
    ASSERT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 0));
    player.control("title Quiet Change");
    EXPECT_EQ(adapter.readLine(kDue), stateLine("Quiet Change", "Band", true, 0));
}

TEST_F(AdapterProcess, PlayersComingAndGoing) {
    AdapterChild adapter(env());
    ASSERT_EQ(adapter.readLine(kDue), "{}");
    {
        FakePlayer first(bus, {"--name", "first", "--identity", "First", "--desktop-entry", "first"});
        play(first);
        EXPECT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 0, "", "First", "first"));

        FakePlayer second(bus, {"--name", "second", "--identity", "Second", "--desktop-entry", "second"});
        second.controlAtOnce({"title Other", "artist Group", "status Playing", "changed"});
        EXPECT_EQ(adapter.readLine(kDue), stateLine("Other", "Group", true, 0, "", "Second", "second"));

        // The second pauses: the first still plays.
        second.control("status Paused");
        second.control("changed");
        EXPECT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 0, "", "First", "first"));

        // The first leaves the bus: the paused one is what is left.
        first.quit();
        EXPECT_EQ(adapter.readLine(kDue), stateLine("Other", "Group", false, 0, "", "Second", "second"));
        second.quit();
        EXPECT_EQ(adapter.readLine(kDue), "{}");
    }
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
}

TEST_F(AdapterProcess, APlayerThatHangsOrDiesHoldsNothingUp) {
    FakePlayer stuck(bus, {"--name", "stuck", "--identity", "Stuck", "--desktop-entry", "stuck"});
    play(stuck);
    AdapterChild adapter(env());
    ASSERT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 0, "", "Stuck", "stuck"));
    // It stops answering; the adapter's regular readings of it wait in vain.
    stuck.write("freeze 60\n");

    FakePlayer other(bus, {"--name", "other", "--identity", "Other", "--desktop-entry", "other"});
    other.controlAtOnce({"title Other", "artist Group", "status Playing", "changed"});
    EXPECT_EQ(adapter.readLine(kDue), stateLine("Other", "Group", true, 0, "", "Other", "other"));
    adapter.write("next\n");
    EXPECT_TRUE(other.waitForCall("Next"));

    // It dies with calls still out: nothing changes for the one that plays.
    stuck.kill();
    EXPECT_EQ(adapter.readLine(kQuiet), std::nullopt);
    other.quit();
    EXPECT_EQ(adapter.readLine(kDue), "{}");
}

TEST_F(AdapterProcess, LosingTheBusWritesTheErrorLineAndEndsWithStatusOne) {
    FakePlayer player(bus);
    play(player);
    AdapterChild adapter(env());
    ASSERT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 0));
    bus.stop();
    // The state can no longer be known: the last line is the error line (the watcher hears "nothing
    // playing" and starts a new adapter). The daemon may drop the player first, which reads as "{}".
    std::vector<std::string> lines;
    while (auto line = adapter.readLine(kDue))
        lines.push_back(*line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "{\"error\":\"no MediaRemote\"}");
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i], "{}");
    EXPECT_EQ(adapter.wait(kDue), 1);
}

TEST_F(AdapterProcess, TheApplicationComesFromTheProcessWhenThePlayerDoesNotSay) {
    std::filesystem::create_directories(dir / "data/applications");
    testing_support::writeText(
        dir / "data/applications/fake_mpris_player.desktop",
        "[Desktop Entry]\nType=Application\nName=Fake From Desktop\nExec=fake_mpris_player\n");
    struct Case {
        std::vector<std::string> args;
        std::string app, bundle;
    } cases[] = {
        {{"--no-identity", "--no-desktop-entry"}, "Fake From Desktop", "fake_mpris_player"},
        {{"--no-desktop-entry"}, "Fake Player", "fake_mpris_player"},
        {{"--no-identity", "--desktop-entry", "fake_mpris_player"}, "Fake From Desktop", "fake_mpris_player"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size());
        FakePlayer player(bus, c.args);
        play(player);
        AdapterChild adapter(env());
        EXPECT_EQ(adapter.readLine(kDue), stateLine("Song", "Band", true, 0, "", c.app, c.bundle));
        player.quit();
    }
}

TEST_F(AdapterProcess, ClosingStandardInputEndsWithStatusZero) {
    AdapterChild adapter(env());
    ASSERT_EQ(adapter.readLine(kDue), "{}");
    adapter.closeInput();
    EXPECT_EQ(adapter.wait(kDue), 0);

    // Also before anything was written.
    AdapterChild early(env());
    early.closeInput();
    EXPECT_EQ(early.wait(kDue), 0);
}

TEST(AdapterWithoutBus, WritesTheErrorLineAndEndsWithStatusOne) {
    TempDir dir;
    // env(1) replaces the variables the test run exports.
    std::vector<std::string> argv{"/usr/bin/env",
                                  "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir / "no-bus").string(),
                                  "XDG_RUNTIME_DIR=" + dir.path().string()};
    for (const auto& e : AdapterChild::environment())
        argv.push_back(e);
    for (const auto& a : AdapterChild::command())
        argv.push_back(a);
    auto result = testing_support::runProcess(argv);
    EXPECT_EQ(result.out, "{\"error\":\"no MediaRemote\"}\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
}
