#include "SoundLevels.h"

#include "core/MainQueue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

// One writer (the tap's thread) and one reader (the main thread), without locks: a sequence number
// that is odd while a report is being written, so that the reader takes the values again when a
// write crossed its reading.
struct SoundLevels::Latest {
    explicit Latest(std::uint64_t generation) : generation(generation) {}
    const std::uint64_t generation;

    std::atomic<std::uint64_t> sequence{0};
    std::array<std::atomic<double>, Analyser::bandCount> values{};
    // Some report above the threshold came since the main thread last took one.
    std::atomic<bool> heard{false};
    // The frames no longer pull: the next report wakes the main thread (once) to pull again.
    std::atomic<bool> wake{true};

    // Main thread only.
    std::uint64_t seen = 0; // the sequence number of the report last taken
    int idle = 0;           // frames in a row without a new report

    // Tap's thread: keeps `v` as the latest report; answers whether the main thread is to be woken.
    bool write(const Analyser::Levels& v) {
        const std::uint64_t s = sequence.load(std::memory_order_relaxed);
        sequence.store(s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (std::size_t i = 0; i < v.size(); ++i)
            values[i].store(v[i], std::memory_order_relaxed);
        if (std::any_of(v.begin(), v.end(), [](double x) { return x > silenceThreshold; }))
            heard.store(true, std::memory_order_relaxed);
        sequence.store(s + 2); // publishes the values, and is seen before `wake` below
        return wake.exchange(false);
    }

    // Main thread: the latest report, if one came since the last call.
    std::optional<Analyser::Levels> take() {
        for (;;) {
            const std::uint64_t before = sequence.load();
            if (before == seen) return std::nullopt;
            if (before & 1) continue; // a report is being written this moment
            Analyser::Levels v;
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = values[i].load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) != before) continue;
            seen = before;
            return v;
        }
    }
};

std::shared_ptr<SoundLevels> SoundLevels::create(std::unique_ptr<AudioTap> tap) {
    return std::shared_ptr<SoundLevels>(new SoundLevels(std::move(tap)));
}

SoundLevels::SoundLevels(std::unique_ptr<AudioTap> tap)
    : tap_(std::move(tap)), lastSound_(-std::numeric_limits<double>::infinity()) {}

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
    auto latest = std::make_shared<Latest>(generation);
    latest_ = latest;
    std::weak_ptr<SoundLevels> weak = weak_from_this();
    frames_ = MainQueue::shared().frameClock().join([weak] {
        if (auto self = weak.lock()) self->pull();
    });
    const MainQueue::Poster poster = MainQueue::shared().poster();
    AudioTap::Handlers handlers;
    // Runs on the tap's thread: each stream gets its own analyser, which lives as long as the feed.
    handlers.open = [weak, poster, latest](double sampleRate) -> AudioTap::Feed {
        if (!(sampleRate > 0) || !std::isfinite(sampleRate)) sampleRate = fallbackSampleRate;
        auto analyser =
            std::make_shared<Analyser>(sampleRate, [weak, poster, latest](const Analyser::Levels& v) {
                if (!latest->write(v)) return;
                poster.post([weak, latest] {
                    if (auto self = weak.lock()) self->wake(latest);
                });
            });
        return [analyser](const void* data, size_t bytes, unsigned channels) {
            analyser->feed(data, bytes, channels);
        };
    };
    handlers.lost = [weak, poster, generation] {
        poster.post([weak, generation] {
            if (auto self = weak.lock()) self->lose(generation);
        });
    };
    tap_->start(std::move(handlers));
}

void SoundLevels::stop() {
    ++generation_;
    tap_->stop();
    latest_.reset();
    frames_.reset();
    levels.set(std::nullopt);
}

void SoundLevels::wake(const std::shared_ptr<Latest>& latest) {
    // A block that was in flight when sampling stopped (or restarted) cannot bring levels back.
    if (!running_ || latest != latest_) return;
    latest->idle = 0;
    frames_->setPulling(true, pullRate);
    pull();
}

void SoundLevels::pull() {
    const std::shared_ptr<Latest> latest = latest_;
    if (!running_ || !latest) return;
    const std::optional<Analyser::Levels> values = latest->take();
    if (!values) {
        if (++latest->idle < idleFrames) return;
        // Reports stopped coming: wait for the next one to wake the main thread instead. One that
        // came just before the flag was raised has not seen it, so it is looked for once more.
        frames_->setPulling(false);
        latest->wake.store(true);
        if (latest->sequence.load() != latest->seen && latest->wake.exchange(false)) {
            latest->idle = 0;
            frames_->setPulling(true, pullRate);
        }
        return;
    }
    latest->idle = 0;
    const bool heard = latest->heard.exchange(false);
    const double now = MainQueue::shared().now();
    if (heard) lastSound_ = now;
    if (now - lastSound_ >= silenceHold) {
        levels.set(std::nullopt);
        return;
    }
    std::vector<double> shown(values->begin(), values->end());
    if (levels())
        levels.setQuietly(std::move(shown));
    else
        levels.set(std::move(shown));
}

void SoundLevels::lose(std::uint64_t generation) {
    // The stream ended by itself: no more reports will come, so nothing is left to show. Sampling
    // stays on without a stream until it is switched off and on again.
    if (!running_ || generation != generation_) return;
    // A last report not taken in yet would bring the levels back: the stream's slot goes too.
    latest_.reset();
    if (frames_) frames_->setPulling(false);
    levels.set(std::nullopt);
}
