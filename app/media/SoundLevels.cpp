#include "SoundLevels.h"

#include "core/MainQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

SoundLevels::SoundLevels(std::unique_ptr<AudioTap> tap)
    : tap_(std::move(tap)), lastSound_(-std::numeric_limits<double>::infinity()),
      self_(std::make_shared<SoundLevels*>(this)) {}

SoundLevels::~SoundLevels() {
    if (running_) tap_->stop();
}

void SoundLevels::setRunning(bool on) {
    if (on == running_) return;
    running_ = on;
    if (on)
        start();
    else
        stop();
}

void SoundLevels::start() {
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<SoundLevels*> weak = self_;
    AudioTap::Handlers handlers;
    // Runs on the tap's thread: each stream gets its own analyser, which lives as long as the feed.
    handlers.open = [weak, generation](double sampleRate) -> AudioTap::Feed {
        if (!(sampleRate > 0) || !std::isfinite(sampleRate)) sampleRate = fallbackSampleRate;
        auto analyser = std::make_shared<Analyser>(sampleRate, [weak, generation](const Analyser::Levels& v) {
            MainQueue::shared().post([weak, generation, v] {
                if (auto self = weak.lock()) (*self)->receive(generation, v);
            });
        });
        return [analyser](const void* data, size_t bytes, unsigned channels) {
            analyser->feed(data, bytes, channels);
        };
    };
    handlers.lost = [weak, generation] {
        MainQueue::shared().post([weak, generation] {
            if (auto self = weak.lock()) (*self)->lose(generation);
        });
    };
    tap_->start(std::move(handlers));
}

void SoundLevels::stop() {
    ++generation_;
    tap_->stop();
    levels.set(std::nullopt);
}

void SoundLevels::receive(std::uint64_t generation, const Analyser::Levels& values) {
    // A block that was in flight when sampling stopped (or restarted) cannot bring levels back.
    if (!running_ || generation != generation_) return;
    const double now = MainQueue::shared().now();
    if (std::any_of(values.begin(), values.end(), [](double v) { return v > silenceThreshold; }))
        lastSound_ = now;
    if (now - lastSound_ < silenceHold)
        levels.set(std::vector<double>(values.begin(), values.end()));
    else
        levels.set(std::nullopt);
}

void SoundLevels::lose(std::uint64_t generation) {
    // The stream ended by itself: no more reports will come, so nothing is left to show. Sampling
    // stays on without a stream until it is switched off and on again.
    if (!running_ || generation != generation_) return;
    levels.set(std::nullopt);
}
