#pragma once
#include "core/SoundPlayer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct ca_context;

// Event sounds through libcanberra (the freedesktop sound theme, played by the session's sound
// server). Connecting to the server and starting a sound happen on a thread of its own, so a slow or
// missing server never holds up the caller; one context serves every sound and lives as long as the
// player, which lets a sound play to its end.
class CanberraSoundPlayer : public SoundPlayer {
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(const std::string& name) override;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> pending_;
    bool stopping_ = false;
    std::thread thread_;            // started on the first sound
    ca_context* context_ = nullptr; // touched only by that thread
};
