// The library's one entry point. Everything else in it is hidden.
#include "Adapter.h"
#include "CommandReader.h"
#include "Output.h"
#include "StateWriter.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace tunebridge;

namespace {

[[noreturn]] void fail() {
    writeAll(STDOUT_FILENO, errorLine);
    ::_exit(1);
}

// The regular reading's period: TUNEBRIDGE_READING_MS (10 to 1000) lets tests that watch for
// "nothing more is written" wait a fraction of a second instead of over two seconds; anything else
// keeps once a second.
std::uint64_t readingUsec() {
    const char* value = std::getenv("TUNEBRIDGE_READING_MS");
    if (!value || !*value) return Adapter::defaultReadingUsec;
    char* end = nullptr;
    const unsigned long ms = std::strtoul(value, &end, 10);
    if (*end != '\0' || ms < 10 || ms > 1000) return Adapter::defaultReadingUsec;
    return std::uint64_t(ms) * 1000;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void adapter_run(void) {
    // A parent that stops reading must not kill the adapter; it goes on until its input ends.
    std::signal(SIGPIPE, SIG_IGN);

    sd_bus* bus = nullptr;
    const char* unique = nullptr;
    // Opening connects; asking for the unique name waits for the bus to accept us.
    if (sd_bus_open_user(&bus) < 0 || sd_bus_get_unique_name(bus, &unique) < 0) fail();

    sd_event* event = nullptr;
    if (sd_event_default(&event) < 0 || sd_bus_attach_event(bus, event, SD_EVENT_PRIORITY_NORMAL) < 0) fail();
    // Losing the bus ends the loop below: the state can no longer be known.
    sd_bus_set_exit_on_disconnect(bus, 1);

    int commands[2];
    if (::pipe2(commands, O_CLOEXEC) < 0) fail();
    ::fcntl(commands[0], F_SETFL, O_NONBLOCK);

    // Lives as long as the process: the adapter has no stop operation.
    auto* adapter = new Adapter(event, bus, commands[0], readingUsec());
    if (adapter->start() < 0) fail();
    startCommandReader(STDIN_FILENO, commands[1]);

    sd_event_loop(event);
    fail();
}
