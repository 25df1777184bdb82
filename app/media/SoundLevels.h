#pragma once
#include "Analyser.h"
#include "core/AudioTap.h"
#include "core/Published.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The five live sound levels of what the machine plays, for the level bars. Sampling runs only while
// asked to (the shell turns it on while a track plays); `levels` is none unless a sound above the
// silence threshold was reported within the last 1.5 s, so the bars fall back to their own motion
// when nothing is heard or no sound server is reachable. Main thread only.
//
// The analyser's reports are coalesced: the tap's thread keeps only the latest one and wakes the
// main thread once for all that came while it was busy. Coming and going of the levels rebuilds the
// views; a change of their values alone is set quietly, for the views that follow them.
class SoundLevels {
public:
    using Levels = std::optional<std::vector<double>>;
    static constexpr double silenceThreshold = 0.02; // a band strictly above it counts as sound
    static constexpr double silenceHold = 1.5;       // seconds levels stay after the last sound
    static constexpr double fallbackSampleRate = 48000;

    explicit SoundLevels(std::unique_ptr<AudioTap> tap);
    ~SoundLevels();
    SoundLevels(const SoundLevels&) = delete;
    SoundLevels& operator=(const SoundLevels&) = delete;

    // Five band levels from 0 to 1, or none; can be set from outside (demonstration data).
    Published<Levels> levels;

    // Starts (true) or stops (false) sampling; repeating the current state does nothing. Every start
    // taps with a new stream and analyser; every stop frees them and clears `levels`.
    void setRunning(bool on);
    bool running() const { return running_; }

private:
    void start();
    void stop();
    // The latest report of a stream, handed from the tap's thread to the main thread.
    struct Latest;
    void receive(const std::shared_ptr<Latest>& latest);
    void lose(std::uint64_t generation);

    std::unique_ptr<AudioTap> tap_;
    bool running_ = false;
    // Tells reports of an earlier stream (still in flight on the main queue) from the current one's.
    std::uint64_t generation_ = 0;
    double lastSound_;
    // Deferred blocks hold this weakly and do nothing once the store is gone.
    std::shared_ptr<SoundLevels*> self_;
};
