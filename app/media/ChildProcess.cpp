#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace {
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int openProcessFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// The file actions and attributes of the child: the two pipes on 0 and 1, /dev/null on 2, no other
// descriptor inherited, signals as a fresh program expects them.
class SpawnSetup {
public:
    SpawnSetup(int input, int output) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
        posix_spawnattr_init(&attributes);
        sigset_t none, pipe;
        sigemptyset(&none);
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &none);
        // An application that ignores SIGPIPE must not hand that on: the child should end when it
        // writes to a parent that has gone.
        posix_spawnattr_setsigdefault(&attributes, &pipe);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};
} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program,
                                                  const std::vector<std::string>& args, Handlers handlers) {
    int input[2] = {-1, -1}, output[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0) return nullptr;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        closeFd(input[0]);
        closeFd(input[1]);
        return nullptr;
    }
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto fail = [&] {
        for (int* fd : {&input[0], &input[1], &output[0], &output[1], &wake})
            closeFd(*fd);
        return nullptr;
    };
    if (wake < 0) return fail();

    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc;
    {
        SpawnSetup setup(input[0], output[1]);
        rc = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    }
    if (rc != 0) return fail();
    closeFd(input[0]);
    closeFd(output[1]);
    // Neither end may ever hold up this process: a child that does not read loses the command, and
    // the reader polls before it reads.
    ::fcntl(input[1], F_SETFL, ::fcntl(input[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);

    std::unique_ptr<ChildProcess> child(
        new ChildProcess(pid, input[1], output[0], openProcessFd(pid), wake, std::move(handlers)));
    try {
        child->reader_ = std::thread(&ChildProcess::read, child.get());
    } catch (const std::system_error&) {
        // Without a reader nobody would notice the end: let the child go (it ends at the end of its
        // input) and report it as not started.
        return nullptr;
    }
    return child;
}

ChildProcess::ChildProcess(pid_t pid, int input, int output, int processFd, int wake, Handlers handlers)
    : pid_(pid), input_(input), output_(output), processFd_(processFd), wake_(wake),
      handlers_(std::move(handlers)) {}

ChildProcess::~ChildProcess() {
    closeFd(input_);
    if (reader_.joinable()) {
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
        reader_.join();
    }
    closeFd(output_);
    closeFd(processFd_);
    closeFd(wake_);
    if (!reaped_ && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
        // Still running: whoever reaps it must not keep anyone waiting.
        try {
            std::thread([pid = pid_] { ::waitpid(pid, nullptr, 0); }).detach();
        } catch (const std::system_error&) {
        }
    }
}

bool ChildProcess::write(std::string_view bytes) {
    if (input_ < 0) return false;
    // A child that has gone would raise SIGPIPE, which ends the application by default: hold it back
    // on this thread and take it away again if the write raised it.
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &old);
    ssize_t written;
    do {
        written = ::write(input_, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0 && errno == EPIPE) {
        const timespec zero{0, 0};
        while (::sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return written == ssize_t(bytes.size());
}

bool ChildProcess::reap() {
    pid_t done;
    do {
        done = ::waitpid(pid_, nullptr, WNOHANG);
    } while (done < 0 && errno == EINTR);
    // ECHILD: someone else reaped it, so it has ended all the same.
    return done == pid_ || (done < 0 && errno == ECHILD);
}

bool ChildProcess::drain(char* buffer, size_t size) {
    for (;;) {
        ssize_t n = ::read(output_, buffer, size);
        if (n > 0) {
            if (handlers_.output) handlers_.output(buffer, size_t(n));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

void ChildProcess::read() {
    std::vector<char> buffer(1 << 16);
    bool outputOpen = true;
    for (;;) {
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {wake_, POLLIN, 0};
        const nfds_t processAt = processFd_ >= 0 ? count : nfds_t(-1);
        if (processFd_ >= 0) fds[count++] = {processFd_, POLLIN, 0};
        const nfds_t outputAt = outputOpen ? count : nfds_t(-1);
        if (outputOpen) fds[count++] = {output_, POLLIN, 0};
        // Without a pidfd the end is looked for a few times a second.
        if (::poll(fds, count, processFd_ >= 0 ? -1 : 100) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        if (outputAt != nfds_t(-1) && fds[outputAt].revents) outputOpen = drain(buffer.data(), buffer.size());
        const bool mayHaveEnded = processAt == nfds_t(-1) || fds[processAt].revents != 0;
        if (!mayHaveEnded || !reap()) continue;
        reaped_ = true;
        // What the child wrote before it ended is still in the pipe: hand it over first.
        if (outputOpen) drain(buffer.data(), buffer.size());
        if (handlers_.ended) handlers_.ended();
        return;
    }
}
