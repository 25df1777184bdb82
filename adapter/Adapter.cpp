#include "Adapter.h"

#include "BoundedText.h"
#include "Output.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace tunebridge {
namespace {

constexpr std::uint64_t rereadUsec = 300'000;
// The regular reading may drift by a tenth of its period (0.1 s at once a second) so the system can
// batch wake-ups; the re-read after a command is kept close to its time.
constexpr std::uint64_t rereadAccuracyUsec = 1'000;

std::uint64_t now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1'000'000 + std::uint64_t(ts.tv_nsec) / 1000;
}

} // namespace

Adapter::Adapter(sd_event* event, sd_bus* bus, int commandFd, std::uint64_t readingUsec)
    : event_(event), commandFd_(commandFd), readingUsec_(readingUsec),
      players_(bus, [this] { requestEmit(); }) {}

int Adapter::start() {
    sd_event_source* s = nullptr;
    int r = sd_event_add_defer(event_, &s, onEmit, this);
    if (r < 0) return r;
    emitSource_.reset(s);
    sd_event_source_set_enabled(s, SD_EVENT_OFF);

    r = sd_event_add_time_relative(event_, &s, CLOCK_MONOTONIC, readingUsec_, readingUsec_ / 10, onTick,
                                   this);
    if (r < 0) return r;
    tickSource_.reset(s);

    r = sd_event_add_time(event_, &s, CLOCK_MONOTONIC, 0, rereadAccuracyUsec, onReread, this);
    if (r < 0) return r;
    rereadSource_.reset(s);
    sd_event_source_set_enabled(s, SD_EVENT_OFF);

    r = sd_event_add_io(event_, &s, commandFd_, EPOLLIN, onCommands, this);
    if (r < 0) return r;
    commandSource_.reset(s);

    // The first reading is written once the players present now have been read.
    return players_.start();
}

void Adapter::requestEmit() {
    sd_event_source_set_enabled(emitSource_.get(), SD_EVENT_ONESHOT);
}

int Adapter::onEmit(sd_event_source*, void* self) {
    static_cast<Adapter*>(self)->emit();
    return 0;
}

void Adapter::emit() {
    if (!started_) {
        if (!players_.ready()) return;
        started_ = true;
    }
    Reading reading;
    if (const MprisPlayer* player = players_.nowPlaying()) {
        const TrackInfo& track = player->track();
        reading.title = track.title;
        reading.artist = track.artist;
        reading.playing = player->status() == PlaybackStatus::playing;
        // Names may come from desktop files and processes rather than the bus: bounded like the rest.
        reading.app = boundedText(player->app());
        reading.bundle = boundedText(player->bundle());
        if (!track.artUrl.empty()) reading.artwork = artwork_.load(track.artUrl);
    }
    if (auto line = writer_.lineFor(reading)) writeAll(STDOUT_FILENO, *line);
}

void Adapter::reread() {
    players_.refresh();
    requestEmit();
}

int Adapter::onTick(sd_event_source* s, std::uint64_t, void* self) {
    auto* adapter = static_cast<Adapter*>(self);
    adapter->reread();
    sd_event_source_set_time_relative(s, adapter->readingUsec_);
    sd_event_source_set_enabled(s, SD_EVENT_ONESHOT);
    return 0;
}

int Adapter::onReread(sd_event_source* s, std::uint64_t, void* userdata) {
    auto* self = static_cast<Adapter*>(userdata);
    self->reread();
    // Commands that came while this one waited are read again 300 ms after the last of them; one
    // timer serves them all, so a burst of commands cannot pile up timers.
    if (self->rereadAt_ > now()) {
        sd_event_source_set_time(s, self->rereadAt_);
        sd_event_source_set_enabled(s, SD_EVENT_ONESHOT);
    } else {
        self->rereadAt_ = 0;
    }
    return 0;
}

int Adapter::onCommands(sd_event_source*, int fd, std::uint32_t, void* userdata) {
    auto* self = static_cast<Adapter*>(userdata);
    char bytes[64];
    ssize_t n = ::read(fd, bytes, sizeof bytes);
    for (ssize_t i = 0; i < n; ++i) {
        auto value = static_cast<unsigned char>(bytes[i]);
        if (value <= static_cast<unsigned char>(Command::previous))
            self->carryOut(static_cast<Command>(value));
    }
    return 0;
}

void Adapter::carryOut(Command command) {
    players_.send(command);
    std::uint64_t due = now() + rereadUsec;
    int enabled = SD_EVENT_OFF;
    sd_event_source_get_enabled(rereadSource_.get(), &enabled);
    if (enabled == SD_EVENT_OFF) {
        sd_event_source_set_time(rereadSource_.get(), due);
        sd_event_source_set_enabled(rereadSource_.get(), SD_EVENT_ONESHOT);
    }
    rereadAt_ = due;
}

} // namespace tunebridge
