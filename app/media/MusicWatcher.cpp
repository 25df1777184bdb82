#include "MusicWatcher.h"

#include "HelperProcess.h"
#include "LineSplitter.h"
#include "StateLine.h"
#include "core/Bundle.h"

#include <filesystem>

struct MusicWatcher::Update {
    std::optional<NowPlaying> track;
    bool hasArt = false;
    std::optional<Artwork> art; // the artwork, when the line carried one in strict Base64
};

std::shared_ptr<MusicWatcher> MusicWatcher::create(std::unique_ptr<OutputMute> mute,
                                                   std::unique_ptr<AppLauncher> launcher) {
    return std::shared_ptr<MusicWatcher>(new MusicWatcher(std::move(mute), std::move(launcher)));
}

MusicWatcher::MusicWatcher(std::unique_ptr<OutputMute> mute, std::unique_ptr<AppLauncher> launcher)
    : mute_(std::move(mute)), launcher_(std::move(launcher)) {}

MusicWatcher::~MusicWatcher() {
    muteTimer_.cancel();
    // Closing the child's input ends it; its reading thread is joined here, so nothing it reads
    // arrives after this.
    helper_.reset();
    // Waits for a mute round trip in progress; its answer finds the store gone.
    mute_.reset();
}

void MusicWatcher::start() {
    if (started_) return;
    started_ = true;
    launchHelper();
    readMute(/*always*/ true);
    std::weak_ptr<MusicWatcher> weak = weak_from_this();
    muteTimer_ = MainQueue::shared().every(mutePollInterval, [weak] {
        if (auto self = weak.lock()) self->readMute(/*always*/ false);
    });
}

void MusicWatcher::launchHelper() {
    namespace fs = std::filesystem;
    const fs::path library = bundle::helpers() / libraryName;
    std::error_code error;
    // Without the adapter there is nothing to run, now or later.
    if (!fs::exists(library, error)) return;
    const fs::path launcher = bundle::resources() / launcherName;

    const std::uint64_t number = helperNumber_ + 1;
    std::weak_ptr<MusicWatcher> weak = weak_from_this();
    const MainQueue::Poster poster = MainQueue::shared().poster();
    HelperProcess::Handlers handlers;
    // On the child's reading thread: the heavy part of a line (megabytes of JSON and Base64) stays
    // off the main thread; only the result is handed over, in line order.
    handlers.output = [weak, poster, lines = LineSplitter()](const char* data, size_t size) mutable {
        lines.feed(data, size, [&weak, &poster](std::string&& text) {
            auto state = StateLine::parse(text);
            if (!state) return; // not a JSON object: skipped
            text = std::string();
            Update update{std::move(state->track), state->hasArt, std::nullopt};
            // Empty "art" is no picture, as "art" that is not Base64.
            if (state->art && !state->art->empty()) update.art.emplace(std::move(*state->art));
            poster.post([weak, update = std::move(update)] {
                if (auto self = weak.lock()) self->apply(update);
            });
        });
        // An unfinished line dies with its child: a new child starts its output afresh.
    };
    handlers.ended = [weak, poster, number] {
        poster.post([weak, number] {
            if (auto self = weak.lock()) self->childEnded(number);
        });
    };
    auto child = HelperProcess::start(perl, {launcher.string(), library.string()}, std::move(handlers));
    // A child that cannot be started is not tried again: nothing would end to trigger a retry.
    if (!child) return;
    helper_ = std::move(child);
    helperNumber_ = number;
}

void MusicWatcher::childEnded(std::uint64_t number) {
    if (number != helperNumber_) return;
    std::weak_ptr<MusicWatcher> weak = weak_from_this();
    MainQueue::shared().after(restartDelay, [weak, number] {
        auto self = weak.lock();
        if (self && self->helperNumber_ == number) self->launchHelper();
    });
}

void MusicWatcher::apply(const Update& update) {
    if (!update.track) {
        // Nothing plays ("{}", or the adapter's error line).
        if (now()) {
            now.set(std::nullopt);
            artwork.set(std::nullopt);
        }
        return;
    }
    const bool trackChanged =
        !now() || now()->title != update.track->title || now()->artist != update.track->artist;
    now.set(*update.track); // an identical state publishes nothing
    if (update.art)
        artwork.set(*update.art); // the same bytes again publish nothing
    else if (trackChanged && !update.hasArt)
        artwork.set(std::nullopt);
    // Otherwise the picture stays: the same track without "art", or "art" that is not Base64. Bytes
    // that make no image are published all the same; the views keep drawing the last picture.
}

void MusicWatcher::send(const char* word) {
    // A child that has gone or does not read loses the command; nothing else happens.
    if (helper_) helper_->write(std::string(word) + "\n");
}

void MusicWatcher::playPause() {
    if (now()) {
        NowPlaying flipped = *now();
        flipped.playing = !flipped.playing;
        now.set(std::move(flipped));
    }
    send("toggle");
}

void MusicWatcher::next() {
    const std::optional<NowPlaying> pressedOn = now();
    send("next");
    if (nextFallback) nextFallback(pressedOn);
}

void MusicWatcher::previous() {
    send("prev");
}

void MusicWatcher::openPlayer() {
    if (now() && !now()->bundle.empty()) launcher_->open(now()->bundle);
}

void MusicWatcher::toggleMute() {
    const bool target = !muted();
    std::weak_ptr<MusicWatcher> weak = weak_from_this();
    mute_->set(target, [weak, poster = MainQueue::shared().poster(), target](bool done) {
        if (!done) return; // the server said no, or there is none: nothing changed
        poster.post([weak, target] {
            if (auto self = weak.lock()) self->muted.set(target);
        });
    });
}

void MusicWatcher::readMute(bool always) {
    std::weak_ptr<MusicWatcher> weak = weak_from_this();
    mute_->read([weak, poster = MainQueue::shared().poster(), always](bool value) {
        poster.post([weak, always, value] {
            auto self = weak.lock();
            if (!self) return;
            // The first reading is published even when it matches; the poll only corrects.
            if (always)
                self->muted.force(value);
            else
                self->muted.set(value);
        });
    });
}
