// End to end: the level store on a real PulseAudio server, one private server per test.
#include "platform/PulseTap.h"
#include "PrivateSoundServer.h"
#include "core/FrameClock.h"
#include "core/ManualQueue.h"
#include "media/SoundLevels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <thread>

namespace {
class PulseTapTest : public ::testing::Test {
protected:
    void SetUp() override { MainQueue::install(queue); }
    void TearDown() override {
        store.reset();
        MainQueue::install(nullptr);
    }

    // Starts a private server and points the tap at it.
    static bool serve(PrivateSoundServer& server) {
        ::setenv("PULSE_SERVER", server.address().c_str(), 1);
        return server.start();
    }

    // The fourth band, where a 1500 Hz tone lies at every rate, stands out.
    bool toneShown() const {
        const auto& l = store->levels();
        return l && l->size() == 5 && (*l)[3] > 0.5 &&
               std::max_element(l->begin(), l->end()) == l->begin() + 3;
    }
    bool quietShown() const {
        const auto& l = store->levels();
        return l &&
               std::all_of(l->begin(), l->end(), [](double v) { return v <= SoundLevels::silenceThreshold; });
    }
    bool noneShown() const { return !store->levels(); }

    // Waits in real time for `done` while the frames that pull the levels run: each turn moves the
    // virtual clock on by one such frame, about as long as the turn takes, and the frame takes in the
    // reports that came.
    bool framesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 20 * SoundLevels::pullRate; ++i) {
            if (done()) return true;
            queue->advance(1.0 / SoundLevels::pullRate);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / SoundLevels::pullRate));
        }
        return done();
    }

    static bool eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return done();
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<SoundLevels> store = SoundLevels::create(std::make_unique<PulseTap>());
};

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
} // namespace

TEST_F(PulseTapTest, LevelsShowWhileATonePlaysAndGoOneAndAHalfSecondsAfterIt) {
    PrivateSoundServer server(48000, 2);
    ASSERT_TRUE(serve(server));
    store->setRunning(true);
    store->setRunning(true);
    ASSERT_TRUE(eventually([&] { return server.recordingStreams().size() == 1; }));
    EXPECT_EQ(server.sourceOf(server.recordingStreams().at(0)), "t.monitor") << "records the sink's monitor";
    EXPECT_TRUE(noneShown()) << "nothing is playing yet";

    server.playTone();
    ASSERT_TRUE(framesUntil([&] { return toneShown(); }));
    server.stopTone();
    ASSERT_TRUE(framesUntil([&] { return quietShown(); })) << "the bars decay once the tone stops";
    int published = 0;
    auto sub = store->levels.subscribe([&](const SoundLevels::Levels&, const Transaction&) { ++published; });
    // The frames that brought the quiet levels in moved the virtual clock on a little already, and the
    // three reports below take a few frames more.
    queue->advance(1.2);
    ASSERT_TRUE(framesUntil([&] { return published >= 3; })) << "reports keep coming while it is quiet";
    EXPECT_TRUE(store->levels()) << "still within the hold";
    queue->advance(0.25);
    EXPECT_TRUE(framesUntil([&] { return noneShown(); })) << "1.5 s after the last sound";

    store->setRunning(false);
    EXPECT_TRUE(eventually([&] { return server.recordingStreams().empty(); })) << "the stream is freed";
}

TEST_F(PulseTapTest, RecordsAtTheSinksOwnRateAndChannels) {
    struct Case {
        unsigned rate;
        unsigned channels;
    };
    for (const Case& c : std::initializer_list<Case>{{8000, 1}, {44100, 2}, {192000, 6}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        PrivateSoundServer server(c.rate, c.channels);
        ASSERT_TRUE(serve(server));
        server.playTone();
        store->setRunning(true);
        EXPECT_TRUE(framesUntil([&] { return toneShown(); }));
        const std::string spec =
            "float32le " + std::to_string(c.channels) + "ch " + std::to_string(c.rate) + "Hz";
        const std::string streams = server.pactl({"list", "source-outputs"});
        EXPECT_NE(streams.find(spec), std::string::npos) << spec << " in\n" << streams;
        store->setRunning(false);
        EXPECT_TRUE(noneShown());
    }
}

TEST_F(PulseTapTest, AServerThatGoesAwayClearsTheLevelsAndANewStartFindsItsSuccessor) {
    PrivateSoundServer server(48000, 2);
    ASSERT_TRUE(serve(server));
    store->setRunning(true);
    server.playTone();
    ASSERT_TRUE(framesUntil([&] { return toneShown(); }));

    server.kill();
    EXPECT_TRUE(framesUntil([&] { return noneShown(); }));
    // Nothing keeps trying in the background: the process all but sleeps (a spinning loop would use
    // the whole half second).
    const double before = processSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    queue->drain();
    EXPECT_LT(processSeconds() - before, 0.1);
    EXPECT_TRUE(noneShown());

    ASSERT_TRUE(server.start());
    server.playTone();
    store->setRunning(false);
    store->setRunning(true);
    EXPECT_TRUE(framesUntil([&] { return toneShown(); }));
}

TEST_F(PulseTapTest, WithoutAServerTheTapEndsAtOnceAndNeverOpens) {
    testing_support::TempDir dir;
    ::setenv("PULSE_SERVER", ("unix:" + (dir / "nobody-here").string()).c_str(), 1);
    std::atomic<bool> opened = false, lost = false;
    PulseTap tap;
    tap.start({.open =
                   [&](double) {
                       opened = true;
                       return AudioTap::Feed{};
                   },
               .lost = [&] { lost = true; }});
    EXPECT_TRUE(eventually([&] { return lost.load(); }));
    tap.stop();
    EXPECT_FALSE(opened);
}
