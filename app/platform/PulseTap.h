#pragma once
#include "core/AudioTap.h"

#include <memory>

// The system-audio tap on a PulseAudio-compatible sound server (PulseAudio, or PipeWire's pulse
// service): a recording stream of the default sink's monitor, at the sink's own sample rate and
// channels, in 32-bit float. Each start runs its own event-loop thread, "sound.levels", with its own
// connection and stream; stop ends and frees them. The server is never started on demand.
class PulseTap : public AudioTap {
public:
    static constexpr double fallbackSampleRate = 48000; // when the sink's rate cannot be read

    PulseTap();
    ~PulseTap() override;
    void start(Handlers handlers) override;
    void stop() override;

private:
    struct Session;
    std::unique_ptr<Session> session_;
};
