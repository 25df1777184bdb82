#pragma once
#include "core/OutputMute.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// The default sink's mute on a PulseAudio-compatible sound server (PulseAudio, or PipeWire's pulse
// service). Requests run on one worker thread over one connection kept between them (the mute is
// read every few seconds while the application runs); a connection that broke is replaced, and a
// request it failed is made once more on the new one, so a server that goes away or comes back
// between requests needs no repair. The server is never started on demand, and one that does not
// answer is given up on after a few seconds a step. Answers come on the worker.
class PulseOutputMute : public OutputMute {
public:
    static constexpr double timeout = 3.0; // seconds one request may take

    PulseOutputMute() = default;
    // Waits for the request in progress, if any; queued ones are dropped unanswered.
    ~PulseOutputMute() override;

    void read(Answer muted) override;
    void set(bool muted, Answer done) override;

    // One round trip on a connection of its own, made on the calling thread, which it blocks: to look
    // at or set the server's mute from outside the worker (tests).
    static bool systemMuted();
    static bool setSystemMuted(bool muted);

private:
    struct Request {
        bool write = false;
        bool muted = false;
        std::vector<Answer> answers;
    };
    void enqueue(Request request);
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> requests_;
    bool stopping_ = false;
    std::thread worker_; // started with the first request
};
