#pragma once
#include <string>

// What a player reports about the track it holds.
struct NowPlaying {
    std::string title;
    std::string artist;   // empty when unknown
    bool playing = false; // the player says it is playing
    std::string player;   // display name of the playing application, empty when unknown
    std::string bundle;   // desktop-file id of the playing application, empty when unknown

    bool operator==(const NowPlaying&) const = default;
};
