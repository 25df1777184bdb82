#include "SoundLevels.h"

#include "core/MainQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

struct SoundLevels::Latest {
    explicit Latest(std::uint64_t generation) : generation(generation) {}
    const std::uint64_t generation;
    std::mutex lock;
    Analyser::Levels values{}; // the newest report
    bool heard = false;        // some report above the threshold came since the main thread looked
    bool posted = false;       // a main-queue block will look; reports meanwhile only replace `values`
};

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
        auto latest = std::make_shared<Latest>(generation);
        auto analyser = std::make_shared<Analyser>(sampleRate, [weak, latest](const Analyser::Levels& v) {
            {
                std::lock_guard hold(latest->lock);
                latest->values = v;
                latest->heard = latest->heard || std::any_of(v.begin(), v.end(),
                                                             [](double x) { return x > silenceThreshold; });
                if (std::exchange(latest->posted, true)) return;
            }
            MainQueue::shared().post([weak, latest] {
                if (auto self = weak.lock()) (*self)->receive(latest);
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

void SoundLevels::receive(const std::shared_ptr<Latest>& latest) {
    Analyser::Levels values;
    bool heard;
    {
        std::lock_guard hold(latest->lock);
        values = latest->values;
        heard = std::exchange(latest->heard, false);
        latest->posted = false;
    }
    // A block that was in flight when sampling stopped (or restarted) cannot bring levels back.
    if (!running_ || latest->generation != generation_) return;
    const double now = MainQueue::shared().now();
    if (heard) lastSound_ = now;
    if (now - lastSound_ >= silenceHold) {
        levels.set(std::nullopt);
        return;
    }
    std::vector<double> shown(values.begin(), values.end());
    if (levels())
        levels.setQuietly(std::move(shown));
    else
        levels.set(std::move(shown));
}

void SoundLevels::lose(std::uint64_t generation) {
    // The stream ended by itself: no more reports will come, so nothing is left to show. Sampling
    // stays on without a stream until it is switched off and on again.
    if (!running_ || generation != generation_) return;
    levels.set(std::nullopt);
}
