#include "CommandReader.h"

#include "Command.h"
#include "Output.h"
#include "PieceSplitter.h"

#include <cerrno>
#include <thread>
#include <unistd.h>

namespace tunebridge {

void startCommandReader(int inputFd, int commandFd) {
    std::thread([inputFd, commandFd] {
        PieceSplitter splitter;
        auto handle = [commandFd](std::string_view piece) {
            if (auto command = parseCommand(piece)) {
                char byte = static_cast<char>(*command);
                writeAll(commandFd, std::string_view(&byte, 1));
            }
        };
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(inputFd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            splitter.feed(std::string_view(buffer, static_cast<size_t>(n)), handle);
        }
        splitter.finish(handle);
        // The main thread may be anywhere, even inside a write; _exit skips the destructors it might
        // still be using. Lines are written straight to the descriptor, so no output is lost.
        ::_exit(0);
    }).detach();
}

} // namespace tunebridge
