#pragma once
#include "Analyser.h"
#include "core/AudioTap.h"
#include "core/FrameClock.h"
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
// The analyser's reports are not posted to the main thread one by one: the tap's thread keeps only
// the latest in a slot without locks, and the animation frames pull it in once a frame (the frame
// clock's ticks, which then draw it in the same turn). Only when reports stop coming for a few
// frames does the store stop pulling; the next report then wakes the main thread once and the
// frames pull again. Coming and going of the levels rebuilds the views; a change of their values
// alone is set quietly, for the views that follow them.
//
// Owned through std::shared_ptr (see create()): deferred blocks and the tap's thread hold it weakly.
class SoundLevels : public std::enable_shared_from_this<SoundLevels> {
public:
    using Levels = std::optional<std::vector<double>>;
    static constexpr double silenceThreshold = 0.02; // a band strictly above it counts as sound
    static constexpr double silenceHold = 1.5;       // seconds levels stay after the last sound
    static constexpr double fallbackSampleRate = 48000;
    // The frames that pull the levels come this many times a second: the tap delivers about 23
    // times a second at 48 kHz (two analyser blocks each), so a delivery is taken in at the next
    // frame; the bars that show the levels are drawn at this rate too (BarsView).
    static constexpr int pullRate = 24;
    // Frames in a row without a new report after which the store stops pulling.
    static constexpr int idleFrames = 6;

    static std::shared_ptr<SoundLevels> create(std::unique_ptr<AudioTap> tap);
    ~SoundLevels();
    SoundLevels(const SoundLevels&) = delete;
    SoundLevels& operator=(const SoundLevels&) = delete;

    // Five band levels from 0 to 1, or none; can be set from outside (demonstration data).
    Published<Levels> levels;

    // Starts (true) or stops (false) sampling; repeating the current state does nothing. Every start
    // taps with a new stream and analyser; every stop frees them and clears `levels`.
    void setRunning(bool on);
    bool running() const { return running_; }
    // The frames are pulling the reports in (rather than waiting for one to wake them).
    bool pulling() const { return frames_ && frames_->pulling(); }

private:
    explicit SoundLevels(std::unique_ptr<AudioTap> tap);
    void start();
    void stop();
    // The latest report of a stream, handed from the tap's thread to the main thread.
    struct Latest;
    void wake(const std::shared_ptr<Latest>& latest);
    void pull();
    void lose(std::uint64_t generation);

    std::unique_ptr<AudioTap> tap_;
    bool running_ = false;
    // Tells blocks of an earlier stream (still in flight on the main queue) from the current one's.
    std::uint64_t generation_ = 0;
    std::shared_ptr<Latest> latest_; // the current stream's slot while running
    std::shared_ptr<FrameClock::Client> frames_;
    double lastSound_;
};
