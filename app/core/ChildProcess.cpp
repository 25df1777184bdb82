#include "ChildProcess.h"

#include "Detached.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Both ends of a pipe, closed when they are not taken.
struct Pipe {
    int ends[2] = {-1, -1};
    ~Pipe() {
        closeFd(ends[0]);
        closeFd(ends[1]);
    }
    void open() {
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    }
    int take(int i) { return std::exchange(ends[i], -1); }
};

std::string variableName(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    void stream(int number, Stream stream, int childEnd) {
        if (stream == Stream::null)
            posix_spawn_file_actions_addopen(&actions, number, "/dev/null", number == 0 ? O_RDONLY : O_WRONLY,
                                             0);
        else if (stream == Stream::pipe)
            posix_spawn_file_actions_adddup2(&actions, childEnd, number);
    }
    void signals(bool ownGroup) {
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (ownGroup) {
            posix_spawnattr_setpgroup(&attributes, 0);
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        posix_spawnattr_setflags(&attributes, flags);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}
} // namespace

std::optional<fs::path> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string folders(path);
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        std::error_code ec;
        if (end > start && fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto name = variableName(entry);
        if (std::none_of(overrides.begin(), overrides.end(),
                         [&](const std::string& o) { return variableName(o) == name; }))
            entries.push_back(entry);
    }
    entries.insert(entries.end(), overrides.begin(), overrides.end());
    return entries;
}

ChildProcess ChildProcess::start(const ChildCommand& command) {
    Pipe input, output, error;
    if (command.input == Stream::pipe) input.open();
    if (command.output == Stream::pipe) output.open();
    if (command.error == Stream::pipe && command.errorLog.empty()) error.open();

    SpawnSetup setup;
    setup.stream(STDIN_FILENO, command.input, input.ends[0]);
    setup.stream(STDOUT_FILENO, command.output, output.ends[1]);
    if (!command.errorLog.empty())
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, command.errorLog.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
    else
        setup.stream(STDERR_FILENO, command.error, error.ends[1]);
    int highest = STDERR_FILENO;
    for (auto [here, there] : command.handedOn) {
        posix_spawn_file_actions_adddup2(&setup.actions, here, there);
        highest = std::max(highest, there);
    }
    // Descriptors opened without close-on-exec by a library stay here: every other one is closed
    // (closing one that is not open is no error).
    for (int fd = STDERR_FILENO + 1; fd < highest; ++fd)
        if (std::none_of(command.handedOn.begin(), command.handedOn.end(),
                         [fd](auto& h) { return h.second == fd; }))
            posix_spawn_file_actions_addclose(&setup.actions, fd);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, highest + 1);
    setup.signals(command.ownGroup);

    std::vector<std::string> argv{command.program.string()};
    argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
    std::vector<std::string> environment = environmentWith(command.environment);
    auto args = pointers(argv);
    auto envp = pointers(environment);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, command.program.c_str(), &setup.actions, &setup.attributes,
                                  args.data(), envp.data());
    if (rc != 0)
        throw std::system_error(rc, std::generic_category(),
                                "Couldn't start " + command.program.filename().string());
    return ChildProcess(pid, command.ownGroup, input.take(1), output.take(0), error.take(0));
}

ChildProcess::ChildProcess(pid_t pid, bool ownGroup, int input, int output, int error)
    : pid_(pid), ownGroup_(ownGroup), input_(input), output_(output), error_(error) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), ownGroup_(other.ownGroup_),
      input_(std::exchange(other.input_, -1)), output_(std::exchange(other.output_, -1)),
      error_(std::exchange(other.error_, -1)), status_(other.status_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = std::exchange(other.pid_, -1);
        ownGroup_ = other.ownGroup_;
        input_ = std::exchange(other.input_, -1);
        output_ = std::exchange(other.output_, -1);
        error_ = std::exchange(other.error_, -1);
        status_ = other.status_;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    release();
}

void ChildProcess::release() {
    closeFd(input_);
    closeFd(output_);
    closeFd(error_);
    if (pid_ <= 0 || status_ || ended()) return;
    // Still running: whoever reaps it must not keep anyone waiting.
    startDetached([pid = pid_] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    });
    pid_ = -1;
}

void ChildProcess::closeInput() {
    closeFd(input_);
}

void ChildProcess::closeOutput() {
    closeFd(output_);
}

bool ChildProcess::write(std::string_view bytes) {
    if (input_ < 0) return false;
    // A child that has gone would raise SIGPIPE, which ends this process by default: hold it back on
    // this thread and take it away again if the write raised it.
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &old);
    size_t done = 0;
    bool broken = false;
    while (done < bytes.size()) {
        const ssize_t n = ::write(input_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        broken = n < 0 && errno == EPIPE;
        break;
    }
    if (broken) {
        const timespec zero{0, 0};
        while (::sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return done == bytes.size();
}

int ChildProcess::wait() {
    if (status_) return *status_;
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    // ECHILD: someone else reaped it, so it has ended all the same, with nothing to tell.
    status_ = done == pid_ ? status : -1;
    return *status_;
}

std::optional<int> ChildProcess::ended() {
    if (status_ || pid_ <= 0) return status_;
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == pid_)
        status_ = status;
    else if (done < 0 && errno == ECHILD)
        status_ = -1;
    return status_;
}

void ChildProcess::signal(int signal) {
    if (pid_ <= 0) return;
    if (ownGroup_)
        ::kill(-pid_, signal);
    else if (!status_)
        ::kill(pid_, signal);
}

int ChildProcess::stop(std::chrono::milliseconds grace) {
    signal(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!status_) signal(SIGKILL);
    return wait();
}

ChildOutput runChild(ChildCommand command, const ChildRunOptions& options) {
    command.output = Stream::pipe;
    command.error = Stream::pipe;
    command.errorLog.clear();
    ChildProcess child = ChildProcess::start(command);
    child.closeInput();

    ChildOutput result;
    pollfd fds[2] = {{child.output(), POLLIN, 0}, {child.error(), POLLIN, 0}};
    char buffer[65536];
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const int ready = ::poll(fds, 2, int(options.quietPeriod.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) {
            if (options.quiet) options.quiet(child.pid());
            continue;
        }
        bool wrote = false;
        for (auto& fd : fds) {
            if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fd.fd = -1;
                continue;
            }
            wrote = true;
            if (&fd == &fds[0]) {
                if (options.keepOutput) result.out.append(buffer, size_t(n));
                continue;
            }
            result.err.append(buffer, size_t(n));
            if (result.err.size() > 2 * options.errorTail) {
                // Keep whole lines: cut just after a line feed.
                const size_t cut = result.err.find('\n', result.err.size() - options.errorTail);
                if (cut != std::string::npos) result.err.erase(0, cut + 1);
            }
        }
        if (wrote && options.wrote) options.wrote();
    }
    child.closeOutput();
    const int status = child.wait();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
