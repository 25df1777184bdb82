#include "PlayerChoice.h"

#include <gtest/gtest.h>

using namespace tunebridge;

TEST(PlayerChoice, PlayingBeatsPausedAndRecentBeatsOld) {
    constexpr auto playing = PlaybackStatus::playing;
    constexpr auto paused = PlaybackStatus::paused;
    constexpr auto stopped = PlaybackStatus::stopped;
    struct Case {
        const char* what;
        std::vector<PlayerCandidate> players;
        std::optional<size_t> chosen;
    } cases[] = {
        {"no players", {}, std::nullopt},
        {"one playing", {{playing, true, 1}}, 0},
        {"one paused", {{paused, true, 1}}, 0},
        {"stopped with a track", {{stopped, true, 5}}, std::nullopt},
        {"playing without a track", {{playing, false, 5}}, std::nullopt},
        {"the trackless player is passed over", {{playing, false, 9}, {paused, true, 1}}, 1},
        {"two playing: the later one", {{playing, true, 3}, {playing, true, 7}, {playing, true, 5}}, 1},
        {"playing beats a more recent pause", {{paused, true, 9}, {playing, true, 2}}, 1},
        {"two paused: the more recently active",
         {{paused, true, 4}, {paused, true, 8}, {stopped, true, 9}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(choosePlayer(c.players), c.chosen);
    }
}

TEST(PlayerChoice, StatusTextIsExact) {
    EXPECT_EQ(parsePlaybackStatus("Playing"), PlaybackStatus::playing);
    EXPECT_EQ(parsePlaybackStatus("Paused"), PlaybackStatus::paused);
    EXPECT_EQ(parsePlaybackStatus("Stopped"), PlaybackStatus::stopped);
    EXPECT_EQ(parsePlaybackStatus("playing"), PlaybackStatus::stopped);
    EXPECT_EQ(parsePlaybackStatus(""), PlaybackStatus::stopped);
}
