#pragma once
#include "core/ChildProcess.h"
#include "support/TestSupport.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace adapter_harness {
namespace fs = std::filesystem;

// A private session bus for one test, so that players of parallel tests never meet.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    // "DBUS_SESSION_BUS_ADDRESS=…", for a child's environment.
    std::string environment() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }
    // Ends the bus daemon, dropping every connection.
    void stop();

private:
    testing_support::TempDir dir_;
    std::string address_;
    std::optional<ChildProcess> daemon_;
};

// A child process with pipes on standard input and output, read line by line.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv);
    ~Child();
    Child(const Child&) = delete;

    pid_t pid() const { return child_ ? child_->pid() : -1; }
    void write(const std::string& bytes);
    void closeInput();
    // Ends the child at once.
    void kill();
    // The next complete line without its line feed, or none when none came within `seconds`.
    std::optional<std::string> readLine(double seconds);
    // Waits for a line equal to `line`, dropping others; false when it did not come in time.
    bool waitForLine(const std::string& line, double seconds);
    // Exit status, or -1 for a signal; none when the child still runs after `seconds`.
    std::optional<int> wait(double seconds);

private:
    std::optional<ChildProcess> child_;
    std::string buffer_;
};

// The fake MPRIS player. Each control line is confirmed before `control` returns, so the state a
// test sets is on the bus when the call comes back.
class FakePlayer : public Child {
public:
    FakePlayer(const SessionBus& bus, const std::vector<std::string>& args = {},
               const std::vector<std::string>& extraEnv = {});
    void control(const std::string& line);
    // Several control lines in one write, which the player applies in one turn of its loop: no
    // reading of it sees some of them applied and others not.
    void controlAtOnce(const std::vector<std::string>& lines);
    // Leaves the bus and waits for the player to end.
    void quit();
    // Waits for "call METHOD"; other output is dropped.
    bool waitForCall(const std::string& method, double seconds = 5);
    // Every method called so far that has not been consumed yet, in order, gathered for `seconds`.
    std::vector<std::string> callsWithin(double seconds);
};

// The adapter as the music watcher runs it: /usr/bin/perl Resources/run.pl Helpers/libtunebridge.so.
class AdapterChild : public Child {
public:
    explicit AdapterChild(const std::vector<std::string>& env);
    static std::vector<std::string> command();
    // What the adapter's environment needs besides the bus (the sanitizer runtime in such builds).
    static std::vector<std::string> environment();
};

// A file of `size` bytes made of a repeating non-trivial pattern, and its file:// URL.
std::string makeArtwork(const fs::path& path, size_t size);
std::string fileUrl(const fs::path& path);
// Resident memory of a process in kB, from /proc.
long residentKb(pid_t pid);

} // namespace adapter_harness
