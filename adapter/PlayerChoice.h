#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tunebridge {

enum class PlaybackStatus { stopped, playing, paused };

// MPRIS spells the status "Playing", "Paused" or "Stopped"; anything else counts as stopped.
PlaybackStatus parsePlaybackStatus(std::string_view text);

// What the choice of the now-playing player looks at. `stamp` grows each time a player's status
// changes, so a larger stamp means more recently active.
struct PlayerCandidate {
    PlaybackStatus status = PlaybackStatus::stopped;
    bool hasTrack = false;
    std::uint64_t stamp = 0;
};

// The now-playing player among players with a track: the one that most recently started playing,
// else the paused one that was most recently active; none when no player qualifies.
std::optional<size_t> choosePlayer(const std::vector<PlayerCandidate>& players);

} // namespace tunebridge
