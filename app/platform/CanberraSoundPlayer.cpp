#include "CanberraSoundPlayer.h"

#include <canberra.h>

CanberraSoundPlayer::CanberraSoundPlayer() = default;

CanberraSoundPlayer::~CanberraSoundPlayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CanberraSoundPlayer::play(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(name);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void CanberraSoundPlayer::run() {
    for (;;) {
        std::string name;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) break;
            name = std::move(pending_.front());
            pending_.pop_front();
        }
        if (!context_ && ca_context_create(&context_) == CA_SUCCESS)
            ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Quillaby", CA_PROP_APPLICATION_ID,
                                    "quillaby", nullptr);
        // Opening the connection happens here on first use and again after a failure, so a sound
        // server that starts later is still found. Failures are not reported: the sound is skipped.
        if (context_)
            ca_context_play(context_, 0, CA_PROP_EVENT_ID, name.c_str(), CA_PROP_MEDIA_ROLE, "event",
                            nullptr);
    }
    if (context_) ca_context_destroy(context_);
    context_ = nullptr;
}
