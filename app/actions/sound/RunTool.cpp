#include "RunTool.h"

#include "ToolFailure.h"
#include "actions/ActionError.h"
#include "core/Files.h"
#include "core/WorkReport.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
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

// The processor time the tool has used so far, in clock ticks; 0 when it cannot be read.
unsigned long long cpuTicks(pid_t tool) {
    std::ifstream stat("/proc/" + std::to_string(tool) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which may hold spaces, start past its closing bracket.
    std::istringstream fields(line.substr(std::min(line.size(), line.rfind(')') + 1)));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
    }
    return user + system;
}

// Reads both pipes until the tool closes them, so that neither can fill up and stall it. A quiet
// tool that keeps computing counts as a conversion that is still alive.
std::string drain(Pipe& out, Pipe& err, pid_t tool) {
    std::string error;
    pollfd fds[2] = {{out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}};
    char buffer[65536];
    unsigned long long used = 0;
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const int ready = ::poll(fds, 2, 1000);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        if (ready == 0) {
            const auto now = cpuTicks(tool);
            if (now > used) workReport::alive();
            used = now;
            continue;
        }
        workReport::alive();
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
        error = drain(out, err, child);
    } catch (...) {
        waitFor(child);
        throw;
    }
    const int status = waitFor(child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    throw ActionError(toolFailureMessage(error));
}
