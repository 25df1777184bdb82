#pragma once
#include "Artwork.h"
#include "NowPlaying.h"
#include "core/AppLauncher.h"
#include "core/MainQueue.h"
#include "core/OutputMute.h"
#include "core/Published.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class HelperProcess;

// The store behind the now-playing parts of the notch: the current track, its artwork (the encoded
// picture, which the views decode) and the mute state of the default output, with the transport and
// mute buttons.
//
// The track comes from the now-playing adapter, run as a child ("/usr/bin/perl" with the bundle's
// Resources/run.pl and Helpers/libtunebridge.so) that writes one JSON state line per change on its
// standard output and takes "toggle", "next" and "prev" on its standard input. When the child ends it
// is started again 3 s later, without limit. It is never stopped from here: it ends with the
// application, when its standard input closes.
//
// Main thread only. The child's output is read, cut into lines and parsed (the artwork's Base64
// included) on the child's own thread; the results reach the main thread in the order the lines were
// written.
//
// Owned through std::shared_ptr (see create()): deferred blocks and the child's thread hold it weakly
// and do nothing once it is gone.
class MusicWatcher : public std::enable_shared_from_this<MusicWatcher> {
public:
    static constexpr const char* perl = "/usr/bin/perl";
    static constexpr const char* launcherName = "run.pl";          // in the bundle's Resources
    static constexpr const char* libraryName = "libtunebridge.so"; // in the bundle's Helpers
    static constexpr double restartDelay = 3.0;
    static constexpr double mutePollInterval = 2.0;

    // Starts nothing: no child, no mute poll, until start().
    static std::shared_ptr<MusicWatcher> create(std::unique_ptr<OutputMute> mute,
                                                std::unique_ptr<AppLauncher> launcher);
    ~MusicWatcher();
    MusicWatcher(const MusicWatcher&) = delete;
    MusicWatcher& operator=(const MusicWatcher&) = delete;

    // The published state; each can also be set from outside (demonstration data).
    Published<std::optional<NowPlaying>> now;
    Published<std::optional<Artwork>> artwork;
    Published<bool> muted{false};

    // Once, at launch (later calls do nothing): starts the adapter, reads the mute state and polls it
    // every 2 s from then on.
    void start();

    // Play/pause: flips `playing` at once, so the button shows the new state before the player
    // confirms it, and sends "toggle" (also with no track, to wake a paused player).
    void playPause();
    // Sends "next", then gives `nextFallback` its chance.
    void next();
    // Sends "prev".
    void previous();
    // Starts or brings forward the application that plays, by its desktop-file id. Nothing without one.
    void openPlayer();
    // Mutes or unmutes the default output; `muted` follows once the sound server has agreed.
    void toggleMute();

    // Called after every "next" with the track as it was when the button was pressed: the place for
    // a player-specific way to skip when the player ignores the command. None by default.
    std::function<void(const std::optional<NowPlaying>&)> nextFallback;

private:
    // What one state line does to the store, decoded off the main thread.
    struct Update;

    MusicWatcher(std::unique_ptr<OutputMute> mute, std::unique_ptr<AppLauncher> launcher);
    void launchHelper();
    void send(const char* word);
    void apply(const Update& update);
    void childEnded(std::uint64_t child);
    void readMute(bool always);

    std::unique_ptr<OutputMute> mute_;
    std::unique_ptr<AppLauncher> launcher_;
    std::unique_ptr<HelperProcess> helper_;
    // Tells the current child from ended ones: their late reports find a different number here.
    std::uint64_t helperNumber_ = 0;
    bool started_ = false;
    Cancellable muteTimer_;
};
