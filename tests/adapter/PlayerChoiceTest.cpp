#include "PlayerChoice.h"

#include <gtest/gtest.h>

using namespace tunebridge;

TEST(PlayerChoice, PlayingBeatsPausedAndRecentBeatsOld) {
    constexpr auto Playing = PlaybackStatus::Playing;
    constexpr auto Paused = PlaybackStatus::Paused;
    constexpr auto Stopped = PlaybackStatus::Stopped;
    struct Case {
        const char* what;
        std::vector<PlayerCandidate> players;
        std::optional<size_t> chosen;
    } cases[] = {
        {"no players", {}, std::nullopt},
        {"one playing", {{Playing, true, 1}}, 0},
        {"one paused", {{Paused, true, 1}}, 0},
        {"stopped with a track", {{Stopped, true, 5}}, std::nullopt},
        {"playing without a track", {{Playing, false, 5}}, std::nullopt},
        {"the trackless player is passed over", {{Playing, false, 9}, {Paused, true, 1}}, 1},
        {"two playing: the later one", {{Playing, true, 3}, {Playing, true, 7}, {Playing, true, 5}}, 1},
        {"playing beats a more recent pause", {{Paused, true, 9}, {Playing, true, 2}}, 1},
        {"two paused: the more recently active",
         {{Paused, true, 4}, {Paused, true, 8}, {Stopped, true, 9}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(choosePlayer(c.players), c.chosen);
    }
}

TEST(PlayerChoice, StatusTextIsExact) {
    EXPECT_EQ(parsePlaybackStatus("Playing"), PlaybackStatus::Playing);
    EXPECT_EQ(parsePlaybackStatus("Paused"), PlaybackStatus::Paused);
    EXPECT_EQ(parsePlaybackStatus("Stopped"), PlaybackStatus::Stopped);
    EXPECT_EQ(parsePlaybackStatus("playing"), PlaybackStatus::Stopped);
    EXPECT_EQ(parsePlaybackStatus(""), PlaybackStatus::Stopped);
}
