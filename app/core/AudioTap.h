#pragma once
#include <cstddef>
#include <functional>

// A live copy of what the machine plays, delivered as interleaved 32-bit float samples on the tap's
// own thread. One stream at a time: each start makes a new one, each stop ends and frees it.
class AudioTap {
public:
    // One buffer of interleaved native-endian 32-bit float samples.
    using Feed = std::function<void(const void* data, size_t bytes, unsigned channels)>;

    struct Handlers {
        // Called on the tap's thread once the stream's sample rate is known, before any buffer;
        // answers the feed that receives the stream's buffers. The tap frees the feed on stop.
        std::function<Feed(double sampleRate)> open;
        // Called at most once, from any thread, when the stream ends by itself: no sound server
        // could be reached, the server went away or the stream failed. No retry follows.
        std::function<void()> lost;
    };

    virtual ~AudioTap() = default;
    // Starts a new stream and returns at once; call on the main thread while stopped.
    virtual void start(Handlers handlers) = 0;
    // Ends the stream and frees it with its handlers and feed; once it returns no handler runs or
    // will run. Does nothing while stopped. Call on the main thread.
    virtual void stop() = 0;
};
