#pragma once
#include "core/ChildProcess.h"
#include "support/TestSupport.h"

#include <optional>
#include <string>
#include <vector>

// A PulseAudio server of the test's own, with one null sink of a chosen rate and channel count as
// its default sink, on a socket in a temporary folder; stopped when the object goes. Tones are
// played into it by `paplay` child processes.
class PrivateSoundServer {
public:
    PrivateSoundServer(unsigned rate, unsigned channels);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;

    // The address for PULSE_SERVER.
    std::string address() const;
    // Starts the server and waits until it answers; true when it does.
    bool start();
    // Ends the server at once, as a crash would.
    void kill();

    // Plays a 1500 Hz sine at half of full scale into the sink until `stopTone` (or 30 s).
    void playTone();
    void stopTone();

    // The server's recording streams, one line each, as `pactl list short source-outputs` gives them.
    std::vector<std::string> recordingStreams() const;
    // The server's playback streams, one line each, as `pactl list short sink-inputs` gives them.
    std::vector<std::string> playingStreams() const;
    // The name of the source that a line of `recordingStreams` records from.
    std::string sourceOf(const std::string& stream) const;
    // `pactl` output for the given arguments.
    std::string pactl(const std::vector<std::string>& args) const;

private:
    testing_support::TempDir dir_;
    unsigned rate_;
    unsigned channels_;
    std::optional<ChildProcess> server_;
    std::optional<ChildProcess> player_;
};
