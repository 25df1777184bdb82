#include "media/PlayingFlag.h"
#include "core/ManualQueue.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

namespace {
class PlayingFlagTest : public ::testing::Test {
protected:
    void SetUp() override { MainQueue::install(queue); }
    void TearDown() override { MainQueue::install(nullptr); }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<MusicWatcher> music =
        MusicWatcher::create(std::make_unique<FakeMute>(std::make_shared<FakeMuteState>()),
                             std::make_unique<FakeLauncher>(std::make_shared<std::vector<std::string>>()));
    std::shared_ptr<SoundLevels> sound = SoundLevels::create(std::make_unique<SilentTap>());
    std::vector<bool> refits;
};

NowPlaying track(const std::string& title, bool playing) {
    return {title, "", playing, "", ""};
}
} // namespace

TEST_F(PlayingFlagTest, SwitchesSamplingAndRefitsOnEachChangeOfTheFlag) {
    auto following = followPlaying(music, sound, [&](bool playing) { refits.push_back(playing); });
    EXPECT_TRUE(refits.empty()) << "the refit waits for the next turn of the main loop";
    queue->drain();
    EXPECT_EQ(refits, std::vector<bool>{false}) << "the current flag at once";
    EXPECT_FALSE(sound->running());

    struct Step {
        std::optional<NowPlaying> now;
        bool running;
        std::vector<bool> refits;
    };
    const std::vector<Step> steps = {
        {track("A", false), false, {false}}, // a paused track is not playing: a repeat
        {track("A", true), true, {false, true}},
        {track("B", true), true, {false, true}}, // another track, still playing: a repeat
        {track("B", false), false, {false, true, false}},
        {track("B", true), true, {false, true, false, true}},
        {std::nullopt, false, {false, true, false, true, false}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        music->now.set(steps[i].now);
        EXPECT_EQ(sound->running(), steps[i].running) << "sampling follows at once";
        queue->drain();
        EXPECT_EQ(refits, steps[i].refits);
    }

    following.cancel();
    music->now.set(track("C", true));
    queue->drain();
    EXPECT_FALSE(sound->running());
    EXPECT_EQ(refits.size(), 5u);
}

TEST_F(PlayingFlagTest, StartsWithTheFlagAsItIs) {
    music->now.set(track("A", true));
    auto following = followPlaying(music, sound, [&](bool playing) { refits.push_back(playing); });
    EXPECT_TRUE(sound->running());
    queue->drain();
    EXPECT_EQ(refits, std::vector<bool>{true});
}
