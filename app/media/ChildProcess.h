#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <vector>

// A child program with a pipe on its standard input and one on its standard output; its standard
// error goes to /dev/null, since nobody reads it and a full pipe would stall the child. One thread
// per child reads the output as it comes and notices when the child ends, so the caller's thread
// never waits on the child.
class ChildProcess {
public:
    struct Handlers {
        // Bytes of standard output as they arrive, in order; on the reading thread.
        std::function<void(const char* data, size_t size)> output;
        // Once the child has ended, after the last output; on the reading thread. The child has
        // been reaped by then.
        std::function<void()> ended;
    };

    // Starts `program` (an absolute path, not looked up) with `args` and this process's environment.
    // None when it cannot be started.
    static std::unique_ptr<ChildProcess> start(const std::string& program,
                                               const std::vector<std::string>& args, Handlers handlers);

    // Closes the child's standard input and stops reading; once it returns no handler runs. The
    // child is not signalled: it is left to end by itself (a well-behaved one ends at the end of its
    // input) and is reaped in the background when it does.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes to the child's standard input without waiting. False when the bytes could not all be
    // written: the child has gone or does not read. Never raises SIGPIPE.
    bool write(std::string_view bytes);

    pid_t pid() const { return pid_; }

private:
    ChildProcess(pid_t pid, int input, int output, int processFd, int wake, Handlers handlers);
    void read();
    // Reaps the child if it has ended; true when it has.
    bool reap();
    // Reads what the pipe holds now; false once it has reached its end.
    bool drain(char* buffer, size_t size);

    pid_t pid_;
    int input_;
    int output_;
    int processFd_; // a pidfd, or -1 where the kernel has none (then the end is polled for)
    int wake_;      // an eventfd that stops the reading thread
    Handlers handlers_;
    std::atomic<bool> reaped_{false};
    std::thread reader_;
};
