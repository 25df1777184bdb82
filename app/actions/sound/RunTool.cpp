#include "RunTool.h"

#include "ToolFailure.h"
#include "actions/ActionError.h"
#include "core/Files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace {
// A tool that floods standard error must not grow without bound; only its last lines matter.
constexpr size_t keptError = 1 << 20;

class Pipe {
public:
    Pipe() {
        if (::pipe2(ends_, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    int read() const { return ends_[0]; }
    int write() const { return ends_[1]; }
    void closeRead() { close(0); }
    void closeWrite() { close(1); }

private:
    void close(int i) {
        if (ends_[i] >= 0) ::close(ends_[i]);
        ends_[i] = -1;
    }
    int ends_[2] = {-1, -1};
};

class SpawnSettings {
public:
    SpawnSettings(const Pipe& out, const Pipe& err) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_adddup2(&actions_, out.write(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions_, err.write(), STDERR_FILENO);
        // The tool starts with a clean signal state, whatever the application blocks or ignores.
        posix_spawnattr_init(&attributes_);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
            sigaddset(&defaults, s);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Reads both pipes until the tool closes them, so that neither can fill up and stall it.
std::string drain(Pipe& out, Pipe& err) {
    std::string error;
    pollfd fds[2] = {{out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}};
    char buffer[65536];
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        for (auto& fd : fds) {
            if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fd.fd = -1;
                continue;
            }
            if (&fd == &fds[1]) {
                error.append(buffer, size_t(n));
                if (error.size() > 2 * keptError) {
                    // Keep whole lines: cut just after a line feed.
                    const size_t cut = error.find('\n', error.size() - keptError);
                    if (cut != std::string::npos) error.erase(0, cut + 1);
                }
            }
        }
    }
    return error;
}

int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    return status;
}
} // namespace

void runTool(const std::string& path, const std::vector<std::string>& arguments) {
    Pipe out, err;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t child = -1;
    {
        SpawnSettings settings(out, err);
        const int rc = ::posix_spawn(&child, path.c_str(), settings.actions(), settings.attributes(),
                                     argv.data(), environ);
        if (rc != 0)
            throw std::system_error(rc, std::generic_category(), "Couldn't start " + files::name(path));
    }
    out.closeWrite();
    err.closeWrite();

    std::string error;
    try {
        error = drain(out, err);
    } catch (...) {
        waitFor(child);
        throw;
    }
    const int status = waitFor(child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    throw ActionError(toolFailureMessage(error));
}
