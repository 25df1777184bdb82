#pragma once
#include "MusicWatcher.h"
#include "SoundLevels.h"
#include "core/Subscription.h"

#include <functional>
#include <memory>

// True while a track is present and playing.
bool isPlaying(const std::optional<NowPlaying>& now);

// Follows the music watcher's playing flag for the shell: with the flag's current value at once and
// then on every change (repeats dropped), turns sound-level sampling on or off with it and, on the
// next turn of the main queue, calls `refit` with it, so the collapsed strip widens while music
// plays. Follows until the returned token is dropped; the stores are held weakly.
Subscription followPlaying(const std::shared_ptr<MusicWatcher>& music,
                           const std::shared_ptr<SoundLevels>& sound,
                           std::function<void(bool playing)> refit);
