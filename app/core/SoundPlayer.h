#pragma once
#include <string>

// Plays short event sounds of the desktop's sound theme. play() returns at once; a sound that
// cannot be played (no sound server, no theme, no such sound) is silently skipped.
class SoundPlayer {
public:
    // The theme's sound for a finished task or countdown.
    static constexpr const char* complete = "complete";

    virtual ~SoundPlayer() = default;
    // Plays the sound theme's event `name`. Call on the main thread.
    virtual void play(const std::string& name) = 0;
};
