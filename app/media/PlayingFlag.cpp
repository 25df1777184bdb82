#include "PlayingFlag.h"

#include "core/MainQueue.h"

bool isPlaying(const std::optional<NowPlaying>& now) {
    return now && now->playing;
}

Subscription followPlaying(const std::shared_ptr<MusicWatcher>& music,
                           const std::shared_ptr<SoundLevels>& sound,
                           std::function<void(bool playing)> refit) {
    // Shared by the handler and the first call below; only touched on the main thread.
    auto last = std::make_shared<std::optional<bool>>();
    std::weak_ptr<SoundLevels> weakSound = sound;
    auto follow = [last, weakSound, refit = std::move(refit)](const std::optional<NowPlaying>& now) {
        const bool playing = isPlaying(now);
        if (*last == playing) return;
        *last = playing;
        if (auto levels = weakSound.lock()) levels->setRunning(playing);
        if (refit) MainQueue::shared().post([refit, playing] { refit(playing); });
    };
    follow(music->now());
    return music->now.subscribe(
        [follow](const std::optional<NowPlaying>& now, const Transaction&) { follow(now); });
}
