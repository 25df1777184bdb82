#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// Every program this application (or its tests) starts goes through here, so that all children are
// started alike:
// - an argument vector, never a shell;
// - this process's environment, with the command's NAME=value entries in place of those it names;
// - each standard stream from /dev/null, this process's own, or a pipe the caller holds the other
//   end of; standard error may instead be appended to a log file;
// - no descriptor inherited but those three and the ones the command hands on;
// - no signal blocked and every signal at its default action, whatever this process blocks or
//   ignores (a child must end on SIGPIPE or SIGTERM like any program started from a shell);
// - writing to a child that has gone never raises SIGPIPE in this process.

// The program's path as the shell would find it on PATH, or nothing.
std::optional<std::filesystem::path> findProgram(const std::string& name);

// Where one of a child's standard streams goes.
enum class Stream {
    null,    // /dev/null
    inherit, // this process's own
    pipe,    // a pipe; this process holds the other end
};

struct ChildCommand {
    // A name without a slash is looked up on PATH; a path is taken as it is.
    std::filesystem::path program{};
    // The arguments after the program's own name.
    std::vector<std::string> arguments{};
    // NAME=value entries, each in place of the variable of that name in this process's environment.
    std::vector<std::string> environment{};
    Stream input = Stream::null;
    Stream output = Stream::null;
    Stream error = Stream::null;
    // When set, standard error is appended to this file (created private) instead.
    std::filesystem::path errorLog{};
    // Descriptors of this process the child receives, as {descriptor here, number in the child};
    // the numbers in the child are 3 and up.
    std::vector<std::pair<int, int>> handedOn{};
    // The child leads a process group of its own, so that a signal to it reaches what it starts.
    bool ownGroup = false;
};

// This process's environment with `overrides` (NAME=value) in place of the variables they name.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides);

// A started child. It is reaped exactly once, by `wait`, `ended` or, when neither saw its end, in the
// background after the object is gone; it is never signalled unless asked.
class ChildProcess {
public:
    // Throws std::system_error "Couldn't start NAME" with the reason when the program cannot be
    // started (not found, not executable, no resources).
    static ChildProcess start(const ChildCommand& command);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Closes this side's pipe ends. A child still running is left to end by itself.
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // This side's end of each stream that is a pipe; -1 otherwise or once closed.
    int input() const { return input_; }
    int output() const { return output_; }
    int error() const { return error_; }
    void closeInput();
    void closeOutput();

    // Writes all of `bytes` to the child's standard input. False when they could not all be written:
    // the child has gone, or the pipe is full and was made non-blocking.
    bool write(std::string_view bytes);

    // Waits for the child to end; its wait status (as waitpid gives it), also when already reaped.
    int wait();
    // The wait status once the child has ended; nothing while it runs. Never waits.
    std::optional<int> ended();
    // Sends `signal` to the child, or to its whole group when it leads one. Once the child is reaped
    // only its group is still signalled: what it started may outlive it.
    void signal(int signal);
    // Asks the child to end (SIGTERM), and kills it when it has not ended after `grace`; its status.
    int stop(std::chrono::milliseconds grace);

private:
    ChildProcess(pid_t pid, bool ownGroup, int input, int output, int error);
    void release();

    pid_t pid_ = -1;
    bool ownGroup_ = false;
    int input_ = -1;
    int output_ = -1;
    int error_ = -1;
    std::optional<int> status_;
};

// What a child that ran to its end left behind.
struct ChildOutput {
    int status = -1; // exit status; -1 when it ended by a signal
    std::string out; // standard output, unless dropped
    std::string err; // the end of standard error: whole lines, at most about `errorTail` bytes
};

struct ChildRunOptions {
    // False: standard output is read (the child never stalls on it) but not kept.
    bool keepOutput = true;
    // A child that floods standard error must not grow this process without bound; its last lines
    // are what matter.
    std::size_t errorTail = 1 << 20;
    // Called each time the child writes something.
    std::function<void()> wrote{};
    // Called after each `quietPeriod` in which the child wrote nothing.
    std::function<void(pid_t child)> quiet{};
    std::chrono::milliseconds quietPeriod{1000};
};

// Runs the command to its end, blocking the calling (worker) thread, with its standard output and
// error on pipes that are read together, so that a child filling one of them never stalls. Throws
// std::system_error when it cannot be started.
ChildOutput runChild(ChildCommand command, const ChildRunOptions& options = {});
