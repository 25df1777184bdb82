#include "PlayerChoice.h"

namespace tunebridge {

PlaybackStatus parsePlaybackStatus(std::string_view text) {
    if (text == "Playing") return PlaybackStatus::playing;
    if (text == "Paused") return PlaybackStatus::paused;
    return PlaybackStatus::stopped;
}

std::optional<size_t> choosePlayer(const std::vector<PlayerCandidate>& players) {
    std::optional<size_t> best;
    auto rank = [](const PlayerCandidate& p) { return p.status == PlaybackStatus::playing ? 2 : 1; };
    for (size_t i = 0; i < players.size(); ++i) {
        const auto& p = players[i];
        if (!p.hasTrack || p.status == PlaybackStatus::stopped) continue;
        if (!best) {
            best = i;
            continue;
        }
        const auto& b = players[*best];
        if (rank(p) > rank(b) || (rank(p) == rank(b) && p.stamp > b.stamp)) best = i;
    }
    return best;
}

} // namespace tunebridge
