#pragma once
#include "core/ChildProcess.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <vector>

// A helper program with a pipe on its standard input and one on its standard output; its standard
// error goes to /dev/null, since nobody reads it and a full pipe would stall the helper. One thread
// per helper reads the output as it comes and notices when the helper ends, so the caller's thread
// never waits on it.
class HelperProcess {
public:
    struct Handlers {
        // Bytes of standard output as they arrive, in order; on the reading thread.
        std::function<void(const char* data, size_t size)> output;
        // Once the helper has ended, after the last output; on the reading thread. It has been
        // reaped by then.
        std::function<void()> ended;
    };

    // Starts `program` (an absolute path, not looked up) with `args` and this process's environment.
    // None when it cannot be started.
    static std::unique_ptr<HelperProcess> start(const std::string& program,
                                                const std::vector<std::string>& args, Handlers handlers);

    // Closes the helper's standard input and stops reading; once it returns no handler runs. The
    // helper is not signalled: it is left to end by itself (a well-behaved one ends at the end of its
    // input) and is reaped in the background when it does.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Writes to the helper's standard input without waiting. False when the bytes could not all be
    // written: the helper has gone or does not read. Never raises SIGPIPE.
    bool write(std::string_view bytes);

    pid_t pid() const { return child_.pid(); }

private:
    HelperProcess(ChildProcess child, int processFd, int wake, Handlers handlers);
    void read();
    // Reads what the pipe holds now; false once it has reached its end.
    bool drain(char* buffer, size_t size);

    ChildProcess child_;
    int processFd_; // a pidfd, or -1 where the kernel has none (then the end is polled for)
    int wake_;      // an eventfd that stops the reading thread
    Handlers handlers_;
    std::thread reader_;
};
