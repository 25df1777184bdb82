#include "media/SoundLevels.h"
#include "Tones.h"
#include "core/FrameClock.h"
#include "core/ManualQueue.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// One frame of the frames that pull the levels.
constexpr double pullFrame = 1.0 / SoundLevels::pullRate;

// Stands in for the sound server: the test opens the stream with a sample rate and feeds buffers.
struct FakeTapState {
    int starts = 0;
    int stops = 0;
    std::optional<AudioTap::Handlers> handlers;
};

class FakeTap : public AudioTap {
public:
    explicit FakeTap(std::shared_ptr<FakeTapState> state) : state_(std::move(state)) {}
    void start(Handlers handlers) override {
        ++state_->starts;
        state_->handlers = std::move(handlers);
    }
    void stop() override {
        if (!state_->handlers) return;
        ++state_->stops;
        state_->handlers.reset();
    }

private:
    std::shared_ptr<FakeTapState> state_;
};

class SoundLevelsTest : public ::testing::Test {
protected:
    void SetUp() override { MainQueue::install(queue); }
    void TearDown() override { MainQueue::install(nullptr); }

    // Opens the running tap's stream as the server would, on the tap's side.
    AudioTap::Feed open(double sampleRate = 48000) {
        EXPECT_TRUE(tap->handlers);
        return tap->handlers ? tap->handlers->open(sampleRate) : AudioTap::Feed{};
    }
    static void play(const AudioTap::Feed& feed, const std::vector<float>& samples) {
        feed(samples.data(), samples.size() * sizeof(float), 1);
    }
    // The main thread looks: what was posted to it runs, then one animation frame.
    void look() {
        queue->drain();
        queue->advance(pullFrame);
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<FakeTapState> tap = std::make_shared<FakeTapState>();
    std::shared_ptr<SoundLevels> store = SoundLevels::create(std::make_unique<FakeTap>(tap));
};

const auto loud = tones::onBin(32, 0.9); // the fourth band at full height at 48 kHz
} // namespace

TEST_F(SoundLevelsTest, StartsOneTapPerRunAndStopsItOnce) {
    EXPECT_FALSE(store->running());
    store->setRunning(true);
    store->setRunning(true);
    EXPECT_EQ(tap->starts, 1);
    store->setRunning(false);
    store->setRunning(false);
    EXPECT_EQ(tap->stops, 1);
    store->setRunning(true);
    EXPECT_EQ(tap->starts, 2);
    store.reset();
    EXPECT_EQ(tap->stops, 2) << "a store that goes stops its tap";
}

TEST_F(SoundLevelsTest, ShowsSoundAndHoldsItForOneAndAHalfSecondsAfterTheLastSound) {
    int published = 0;
    auto sub = store->levels.subscribe([&](const SoundLevels::Levels&, const Transaction&) { ++published; });
    store->setRunning(true);
    auto feed = open();

    play(feed, loud);
    look();
    ASSERT_TRUE(store->levels());
    ASSERT_EQ(store->levels()->size(), 5u);
    EXPECT_EQ((*store->levels())[3], 1.0);
    EXPECT_EQ((*store->levels())[0], 0.0);

    // The bar decays below the threshold after 20 silent blocks; that last block above it is the
    // last sound. The 20 reports, all made between two frames, reach the main thread as one.
    play(feed, tones::silence(20 * 1024));
    look();
    ASSERT_TRUE(store->levels());
    EXPECT_LE((*store->levels())[3], SoundLevels::silenceThreshold);
    EXPECT_EQ(published, 2);
    const double lastSound = queue->now();

    queue->advance(1.45);
    play(feed, tones::silence());
    look();
    ASSERT_LT(queue->now() - lastSound, SoundLevels::silenceHold);
    EXPECT_TRUE(store->levels()) << "still within the hold";

    queue->advance(0.06);
    play(feed, tones::silence());
    look();
    EXPECT_FALSE(store->levels()) << "1.5 s after the last sound";

    play(feed, loud);
    look();
    ASSERT_TRUE(store->levels()) << "sound brings the levels back at once";
    EXPECT_EQ((*store->levels())[3], 1.0);
}

TEST_F(SoundLevelsTest, SilenceAloneNeverShowsLevels) {
    int published = 0;
    auto sub = store->levels.subscribe([&](const SoundLevels::Levels&, const Transaction&) { ++published; });
    store->setRunning(true);
    auto feed = open();
    play(feed, tones::onBin(32, 0.0001)); // about -80 dB: reads 0
    play(feed, tones::silence(4 * 1024));
    look();
    EXPECT_FALSE(store->levels());
    EXPECT_EQ(published, 0);
}

TEST_F(SoundLevelsTest, ReportsInFlightWhenSamplingStopsAreDropped) {
    store->setRunning(true);
    auto feed = open();
    play(feed, loud);
    look();
    ASSERT_TRUE(store->levels());

    play(feed, loud); // not taken in yet
    store->setRunning(false);
    EXPECT_FALSE(store->levels()) << "stopping clears the levels";
    look();
    EXPECT_FALSE(store->levels()) << "a late block cannot bring them back";

    // Nor can a block of the previous stream after sampling has started again.
    play(feed, loud);
    store->setRunning(true);
    look();
    EXPECT_FALSE(store->levels());

    play(open(), loud);
    look();
    EXPECT_TRUE(store->levels()) << "the new stream's blocks count";
}

TEST_F(SoundLevelsTest, TheAnalyserRunsAtTheStreamsRateOr48000WhenItHasNone) {
    struct Case {
        double rate;
        int bin;  // where the tone sits in a 1024-sample block
        int band; // the band that bin falls in at that rate
    };
    for (const Case& c : std::initializer_list<Case>{
             {16000, 19, 1}, // [10,25) at 16 kHz; it would be the third band at 48 kHz
             {96000, 6, 2},  // [4,10) at 96 kHz; the second band at 48 kHz
             {0, 6, 1},      // no rate: 48 kHz edges [3,8)
             {-1, 6, 1},
             {std::nan(""), 6, 1},
         }) {
        store->setRunning(true);
        play(open(c.rate), tones::onBin(c.bin, 0.5));
        look();
        ASSERT_TRUE(store->levels()) << c.rate;
        const auto& levels = *store->levels();
        EXPECT_EQ(std::max_element(levels.begin(), levels.end()) - levels.begin(), c.band) << c.rate;
        store->setRunning(false);
    }
}

TEST_F(SoundLevelsTest, ALostStreamClearsTheLevelsUntilSamplingStartsAgain) {
    store->setRunning(true);
    auto first = *tap->handlers;
    auto feed = open();
    play(feed, loud);
    look();
    ASSERT_TRUE(store->levels());

    play(feed, loud); // the stream's last report, not taken in when the loss is told
    first.lost();
    look();
    EXPECT_FALSE(store->levels());
    EXPECT_TRUE(store->running()) << "sampling stays on without a stream";

    store->setRunning(false);
    store->setRunning(true);
    play(open(), loud);
    first.lost(); // the old stream's notice arrives late
    look();
    EXPECT_TRUE(store->levels());
}

TEST_F(SoundLevelsTest, BlocksInFlightWhenTheStoreGoesAreDropped) {
    store->setRunning(true);
    auto feed = open();
    play(feed, loud);
    store.reset();
    EXPECT_EQ(tap->stops, 1);
    queue->drain(); // must not touch the store
    play(feed, loud);
    queue->drain();
}

TEST_F(SoundLevelsTest, TheFramesPullTheLatestReportWithTheSoundAmongThemWithoutWakingTheMainThread) {
    store->setRunning(true);
    auto feed = open();
    play(feed, loud);
    EXPECT_EQ(queue->pendingPosts(), 1u) << "the first report wakes the main thread";
    look();
    ASSERT_TRUE(store->levels());
    EXPECT_TRUE(store->pulling());
    // A second of reports, one a frame, as a stream brings them.
    auto quietSecond = [&] {
        for (int i = 0; i < SoundLevels::pullRate; ++i) {
            play(feed, tones::silence());
            queue->advance(pullFrame);
        }
    };
    quietSecond();

    // A loud block and then one silent block between two frames: no wake-up, and the next frame
    // shows the latest while the loud one still counts as the last sound.
    play(feed, loud);
    play(feed, tones::silence());
    EXPECT_EQ(queue->pendingPosts(), 0u) << "the frames pull while reports keep coming";
    queue->advance(pullFrame);
    ASSERT_TRUE(store->levels());
    EXPECT_LT((*store->levels())[3], 1.0) << "the silent block came last";
    EXPECT_GT((*store->levels())[3], 0.5) << "and it is the one shown, falling from the loud one";
    quietSecond();
    EXPECT_TRUE(store->levels()) << "held from the loud block, not from the one before";
}

TEST_F(SoundLevelsTest, WhenReportsStopTheFramesStopPullingAndTheNextReportWakesTheMainThreadOnce) {
    store->setRunning(true);
    auto feed = open();
    play(feed, loud);
    look();
    ASSERT_TRUE(store->pulling());
    EXPECT_EQ(queue->frameClock().rate(), SoundLevels::pullRate) << "no faster than the bars are drawn";

    queue->advance(pullFrame * (SoundLevels::idleFrames + 1));
    EXPECT_FALSE(store->pulling()) << "no report for a few frames";
    EXPECT_EQ(queue->pendingTimers(), 0u) << "the frame clock stops when nothing else needs it";

    play(feed, tones::silence());
    play(feed, tones::silence());
    EXPECT_EQ(queue->pendingPosts(), 1u) << "one wake-up for the reports that came meanwhile";
    queue->drain();
    EXPECT_TRUE(store->pulling());
    ASSERT_TRUE(store->levels());
    EXPECT_LT((*store->levels())[3], 1.0) << "the latest report is shown at the wake-up";

    store->setRunning(false);
    EXPECT_FALSE(store->pulling());
    queue->advance(1);
    EXPECT_EQ(queue->pendingTimers(), 0u) << "a stopped store asks for no frames";
}

TEST_F(SoundLevelsTest, NewValuesAreSetQuietlyWhileComingAndGoingRebuildsViews) {
    int changes = 0;
    auto any = observeAnyChange([&](const Transaction&) { ++changes; });
    store->setRunning(true);
    auto feed = open();
    play(feed, loud);
    look();
    EXPECT_EQ(changes, 1) << "levels came";
    play(feed, tones::silence());
    look();
    play(feed, tones::silence());
    look();
    EXPECT_EQ(changes, 1) << "only their values changed";
    store->setRunning(false);
    EXPECT_EQ(changes, 2) << "levels went";
}
