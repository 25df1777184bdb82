#pragma once
#include "ArtworkLoader.h"
#include "BusHandles.h"
#include "Command.h"
#include "MprisPlayers.h"
#include "StateWriter.h"

#include <cstdint>

namespace tunebridge {

// The adapter's main loop work: reads the now-playing state at start, on every change, every
// `readingUsec` (once a second) and 300 ms after each command, writes the lines the protocol allows,
// and carries out the commands that the reader thread passes on through `commandFd`.
class Adapter {
public:
    static constexpr std::uint64_t defaultReadingUsec = 1'000'000;

    Adapter(sd_event* event, sd_bus* bus, int commandFd, std::uint64_t readingUsec = defaultReadingUsec);
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;
    int start();

private:
    static int onEmit(sd_event_source*, void* self);
    static int onTick(sd_event_source*, std::uint64_t, void* self);
    static int onReread(sd_event_source*, std::uint64_t, void* self);
    static int onCommands(sd_event_source*, int fd, std::uint32_t, void* self);
    // Asks for one reading on the next turn of the loop; any number of requests before then give one.
    void requestEmit();
    void emit();
    void reread();
    void carryOut(Command command);

    sd_event* event_;
    int commandFd_;
    std::uint64_t readingUsec_;
    MprisPlayers players_;
    StateWriter writer_;
    ArtworkLoader artwork_;
    SourceHandle emitSource_, tickSource_, rereadSource_, commandSource_;
    std::uint64_t rereadAt_ = 0;
    bool started_ = false;
};

} // namespace tunebridge
