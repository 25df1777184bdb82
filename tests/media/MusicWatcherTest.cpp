// The music watcher with a stand-in adapter run as the real one is: "/usr/bin/perl" with the test
// bundle's run.pl, writing prepared state lines.
#include "media/MusicWatcher.h"
#include "AdapterStandIn.h"
#include "core/Base64.h"
#include "core/ManualQueue.h"
#include "support/FakeServices.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

using Step = AdapterStandIn::Step;

namespace {
std::string png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string picture(Qt::GlobalColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return base64::encode(png(image));
}

const std::string red = picture(Qt::red);
const std::string blue = picture(Qt::blue);

// A state line as the adapter writes it, keys sorted; `art` is the Base64 text, left out when empty.
std::string line(const std::string& title, bool playing = true, const std::string& art = "",
                 const std::string& artist = "B") {
    nlohmann::json object = {{"app", "Player"},
                             {"artKey", title + "|" + artist + "|0"},
                             {"artist", artist},
                             {"bundle", "org.example.Player"},
                             {"playing", playing ? 1 : 0},
                             {"title", title}};
    if (!art.empty()) object["art"] = art;
    return object.dump() + "\n";
}

// A state line whose "art" is empty.
std::string emptyArt(const std::string& title) {
    nlohmann::json object = nlohmann::json::parse(line(title));
    object["art"] = "";
    return object.dump() + "\n";
}

NowPlaying track(const std::string& title, bool playing = true, const std::string& artist = "B") {
    return {title, artist, playing, "Player", "org.example.Player"};
}

// The colour of an artwork's picture, "no picture" for bytes that make none, or "none".
std::string colourOf(const std::optional<Artwork>& artwork) {
    if (!artwork) return "none";
    const QImage image = QImage::fromData(QByteArray::fromStdString(artwork->bytes()));
    return image.isNull() ? "no picture" : image.pixelColor(0, 0).name().toStdString();
}

class MusicWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { MainQueue::install(queue); }
    void TearDown() override {
        watcher.reset();
        MainQueue::install(nullptr);
    }

    // A new watcher that records everything it publishes.
    void makeWatcher() {
        nowSeen.clear();
        artSeen.clear();
        watcher =
            MusicWatcher::create(std::make_unique<FakeMute>(mute), std::make_unique<FakeLauncher>(opened));
        subscriptions = {
            watcher->now.subscribe(
                [this](const std::optional<NowPlaying>& n, const Transaction&) { nowSeen.push_back(n); }),
            watcher->artwork.subscribe([this](const std::optional<Artwork>& a, const Transaction&) {
                artSeen.push_back(colourOf(a));
            }),
        };
    }

    void start() {
        watcher->start();
        timersAtStart = queue->pendingTimers(); // the mute poll
    }

    // Waits until the current child has ended, which is when its restart is scheduled; everything
    // it wrote has been applied by then.
    bool childEnded() {
        return queue->waitUntil([&] { return queue->pendingTimers() == timersAtStart + 1; });
    }

    // Runs one stand-in that writes each delivery in one write, a moment apart, and exits.
    void play(const std::vector<std::string>& deliveries) {
        AdapterStandIn adapter;
        std::vector<Step> steps;
        for (const auto& d : deliveries) {
            steps.push_back(AdapterStandIn::write(d));
            steps.push_back(AdapterStandIn::sleep(0.2));
        }
        steps.push_back(AdapterStandIn::exit(0));
        adapter.plan(steps);
        makeWatcher();
        start();
        ASSERT_TRUE(childEnded());
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<FakeMuteState> mute = std::make_shared<FakeMuteState>();
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<MusicWatcher> watcher;
    std::vector<Subscription> subscriptions;
    std::vector<std::optional<NowPlaying>> nowSeen;
    std::vector<std::string> artSeen;
    size_t timersAtStart = 0;
};
} // namespace

TEST_F(MusicWatcherTest, TurnsStateLinesIntoTrackAndArtwork) {
    const std::string none = "none", redName = "#ff0000", blueName = "#0000ff";
    struct Case {
        const char* name;
        std::vector<std::string> deliveries;
        std::vector<std::optional<NowPlaying>> now; // every publication, in order
        std::vector<std::string> artwork;
    };
    const std::vector<Case> cases = {
        {"a line split across two deliveries is one update",
         {R"({"artist":"B","app":"Player","bundle":"org.example.Player","play)",
          "ing\":1,\"title\":\"A\"}\n"},
         {track("A")},
         {}},
        {"two lines in one delivery are handled in order",
         {line("A") + line("C")},
         {track("A"), track("C")},
         {}},
        {"the same state twice publishes once", {line("A"), line("A")}, {track("A")}, {}},
        {"\"{}\" clears track and artwork; a second one changes nothing",
         {line("A", true, red), "{}\n", "{}\n"},
         {track("A"), std::nullopt},
         {redName, none}},
        {"the adapter's error line means nothing plays",
         {line("A"), "{\"error\":\"no MediaRemote\"}\n"},
         {track("A"), std::nullopt},
         {}},
        {"a changed playing keeps the artwork; a new title without art clears it",
         {line("A", true, red), line("A", false), line("C", false)},
         {track("A"), track("A", false), track("C", false)},
         {redName, none}},
        {"a new artist is a new track too",
         {line("A", true, red), line("A", true, "", "D")},
         {track("A"), track("A", true, "D")},
         {redName, none}},
        {"a new picture replaces the old one",
         {line("A", true, red), line("A", true, blue)},
         {track("A")},
         {redName, blueName}},
        {"art that is not strict Base64, or empty, keeps the picture",
         {line("A", true, red), line("A", true, "%%%%"), emptyArt("A"), line("C", true, "%%%%"),
          emptyArt("D")},
         {track("A"), track("C"), track("D")},
         {redName}},
        {"bytes that make no picture are published as they are, once",
         {line("A", true, red), line("A", true, "cmVk"), line("A", true, "cmVk"), line("C", true, "cmVk")},
         {track("A"), track("C")},
         {redName, "no picture"}},
        {"lines that are not JSON objects are skipped one by one",
         {"not json\n[1,2]\n\"A\"\n\n" + line("A") + "{\"title\":\"A\"\n", "{\"title\":7}\n"},
         {track("A"), std::nullopt},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.deliveries);
        EXPECT_EQ(nowSeen, c.now);
        EXPECT_EQ(artSeen, c.artwork);
        watcher.reset();
    }
}

TEST_F(MusicWatcherTest, TakesArtworkFromALineOfMegabytes) {
    // Noise does not compress: a picture of about 4.7 MB, a line of about 6.2 MB.
    QImage image(1250, 1250, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xff000000u | (random() & 0xffffffu);
    }
    const std::string art = base64::encode(png(image));
    ASSERT_GT(art.size(), 6'000'000u);

    play({line("A", true, art), line("A")});
    ASSERT_EQ(nowSeen, (std::vector<std::optional<NowPlaying>>{track("A")}));
    ASSERT_TRUE(watcher->artwork());
    EXPECT_TRUE(watcher->artwork()->bytes() == png(image)) << "the bytes arrive whole";
    EXPECT_EQ(artSeen.size(), 1u) << "the line after it, without art, keeps it";
}

TEST_F(MusicWatcherTest, RunsTheLauncherUnderPerlWithTheLibrary) {
    AdapterStandIn adapter;
    adapter.plan({AdapterStandIn::write(line("A"))});
    makeWatcher();
    start();
    ASSERT_TRUE(queue->waitUntil([&] { return watcher->now().has_value(); }));
    ASSERT_EQ(adapter.arguments().size(), 1u);
    EXPECT_EQ(adapter.arguments()[0], adapter.launcher().string() + " " + adapter.library().string());
    watcher->start();
    EXPECT_EQ(adapter.starts(), 1) << "a second start starts nothing";
}

TEST_F(MusicWatcherTest, StartsTheChildAgainThreeSecondsAfterEveryEnd) {
    // The adapter without a media source: the error line, then status 1, at every start.
    AdapterStandIn adapter;
    adapter.plan({AdapterStandIn::write("{\"error\":\"no MediaRemote\"}\n"), AdapterStandIn::exit(1)});
    makeWatcher();
    start();
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(childEnded());
        EXPECT_EQ(adapter.starts(), run);
        queue->advance(2.9);
        EXPECT_EQ(queue->pendingTimers(), timersAtStart + 1) << "not yet restarted";
        queue->advance(0.1);
        EXPECT_EQ(queue->pendingTimers(), timersAtStart) << "restarted at 3 s; the new child runs";
    }
    ASSERT_TRUE(childEnded());
    EXPECT_EQ(adapter.starts(), 5);
    EXPECT_EQ(watcher->now(), std::nullopt);
}

TEST_F(MusicWatcherTest, AnUnfinishedLineEndsWithItsChild) {
    AdapterStandIn adapter;
    adapter.plan({AdapterStandIn::write(line("A") + "{\"title\":\"par"), AdapterStandIn::exit(0)});
    makeWatcher();
    start();
    ASSERT_TRUE(childEnded());
    // The next child's first bytes would complete the old line if it were kept.
    adapter.plan({AdapterStandIn::write("tial\"}\n" + line("C"))});
    queue->advance(3.0);
    ASSERT_TRUE(queue->waitUntil([&] { return watcher->now() == track("C"); }));
    EXPECT_EQ(nowSeen, (std::vector<std::optional<NowPlaying>>{track("A"), track("C")}));
}

TEST_F(MusicWatcherTest, RunsNoChildWithoutTheLibrary) {
    AdapterStandIn adapter(/*library*/ false);
    adapter.plan({AdapterStandIn::write(line("A"))});
    makeWatcher();
    start();
    watcher->playPause();
    watcher->next();
    EXPECT_EQ(queue->pendingTimers(), timersAtStart) << "no restart waits";
    // The library turning up later changes nothing: there is no retry.
    testing_support::writeText(adapter.library(), "");
    queue->advance(10.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    queue->drain();
    EXPECT_EQ(adapter.starts(), 0);
    EXPECT_EQ(watcher->now(), std::nullopt);
}

TEST_F(MusicWatcherTest, SendsTransportCommandsAndShowsPlayPauseAtOnce) {
    AdapterStandIn adapter;
    adapter.plan({AdapterStandIn::write(line("A"))});
    makeWatcher();
    std::vector<std::optional<NowPlaying>> fallbackSaw;
    watcher->nextFallback = [&](const std::optional<NowPlaying>& n) { fallbackSaw.push_back(n); };
    start();
    ASSERT_TRUE(queue->waitUntil([&] { return watcher->now() == track("A"); }));

    watcher->playPause();
    EXPECT_EQ(watcher->now(), track("A", false)) << "before the player answers";
    watcher->next();
    watcher->previous();
    watcher->playPause();
    EXPECT_EQ(watcher->now(), track("A", true));
    EXPECT_EQ(fallbackSaw, (std::vector<std::optional<NowPlaying>>{track("A", false)}));
    ASSERT_TRUE(queue->waitUntil([&] { return adapter.commands().size() == 4; }));
    EXPECT_EQ(adapter.commands(), (std::vector<std::string>{"toggle", "next", "prev", "toggle"}));
}

TEST_F(MusicWatcherTest, PlayPauseWithNothingPlayingStillSendsToggle) {
    AdapterStandIn adapter;
    adapter.plan({}); // an adapter that never writes
    makeWatcher();
    start();
    watcher->playPause();
    ASSERT_TRUE(queue->waitUntil([&] { return adapter.commands().size() == 1; }));
    EXPECT_EQ(adapter.commands()[0], "toggle");
    EXPECT_TRUE(nowSeen.empty());
    EXPECT_EQ(watcher->now(), std::nullopt);
}

TEST_F(MusicWatcherTest, CommandsToAChildThatIsGoneOrDoesNotReadAreDropped) {
    AdapterStandIn adapter;
    adapter.plan({});
    makeWatcher();
    start();
    ASSERT_TRUE(queue->waitUntil([&] { return adapter.starts() == 1; }));
    const pid_t child = adapter.pids()[0];
    // A child that reads nothing: the pipe fills, and the commands that find no room are dropped
    // rather than holding up the caller (a blocking write would hang here for good).
    ::kill(child, SIGSTOP);
    for (int i = 0; i < 20000; ++i) // 140 kB, more than a pipe holds
        watcher->previous();
    ::kill(child, SIGCONT);
    ::kill(child, SIGTERM);
    ASSERT_TRUE(childEnded());
    // Writing to a pipe without a reader raises SIGPIPE, which would end this test program.
    watcher->playPause();
    watcher->next();
    queue->advance(3.0);
    ASSERT_TRUE(queue->waitUntil([&] { return adapter.starts() == 2; })) << "the watcher carries on";
}

TEST_F(MusicWatcherTest, TheChildEndsWithItsWatcher) {
    AdapterStandIn adapter;
    adapter.plan({AdapterStandIn::write(line("A"))});
    makeWatcher();
    start();
    ASSERT_TRUE(queue->waitUntil([&] { return watcher->now().has_value(); }));
    const pid_t child = adapter.pids().at(0);
    watcher.reset();
    // Its input has closed, so it ends; and it is reaped, so no zombie stays behind.
    bool gone = false;
    for (int i = 0; i < 2000 && !gone; ++i) {
        gone = ::kill(child, 0) != 0 && errno == ESRCH;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
}

TEST_F(MusicWatcherTest, OpensThePlayerByItsDesktopId) {
    AdapterStandIn adapter(/*library*/ false);
    makeWatcher();
    watcher->openPlayer();
    watcher->now.set(NowPlaying{"A", "B", true, "Player", ""});
    watcher->openPlayer();
    EXPECT_TRUE(opened->empty()) << "nothing plays, or the player is unknown";
    watcher->now.set(track("A"));
    watcher->openPlayer();
    EXPECT_EQ(*opened, (std::vector<std::string>{"org.example.Player"}));
}

TEST_F(MusicWatcherTest, ReadsMuteAtStartAndPollsItEveryTwoSeconds) {
    AdapterStandIn adapter(/*library*/ false);
    makeWatcher();
    int published = 0;
    auto sub = watcher->muted.subscribe([&](bool, const Transaction&) { ++published; });
    EXPECT_EQ(mute->reads, 0) << "nothing before start";
    start();
    queue->drain();
    EXPECT_EQ(published, 1) << "the first reading is published even when it is the same";
    EXPECT_FALSE(watcher->muted());

    mute->muted = true; // muted elsewhere
    queue->advance(1.9);
    EXPECT_FALSE(watcher->muted());
    queue->advance(0.1);
    EXPECT_TRUE(watcher->muted());
    queue->advance(2.0);
    EXPECT_EQ(published, 2) << "an unchanged reading publishes nothing";
    EXPECT_EQ(mute->reads, 3);
}

TEST_F(MusicWatcherTest, TogglesMuteOnlyWhenTheOutputAgrees) {
    AdapterStandIn adapter(/*library*/ false);
    makeWatcher();
    start();
    queue->drain();
    watcher->toggleMute();
    queue->drain();
    EXPECT_TRUE(watcher->muted());
    EXPECT_TRUE(mute->muted);
    watcher->toggleMute();
    queue->drain();
    EXPECT_FALSE(watcher->muted());

    // The sound server goes away: a write changes nothing, a read says not muted.
    watcher->toggleMute();
    queue->drain();
    mute->reachable = false;
    watcher->toggleMute();
    queue->drain();
    EXPECT_EQ(mute->writes, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(watcher->muted()) << "the failed write left it as it was";
    queue->advance(2.0);
    EXPECT_FALSE(watcher->muted());
}
