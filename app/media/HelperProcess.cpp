#include "HelperProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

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

void makeNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}
} // namespace

std::unique_ptr<HelperProcess> HelperProcess::start(const std::string& program,
                                                    const std::vector<std::string>& args, Handlers handlers) {
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) return nullptr;
    std::optional<ChildProcess> child;
    try {
        child.emplace(ChildProcess::start(
            {.program = program, .arguments = args, .input = Stream::pipe, .output = Stream::pipe}));
    } catch (const std::system_error&) {
        closeFd(wake);
        return nullptr;
    }
    // Neither end may ever hold up this process: a helper that does not read loses the command, and
    // the reader polls before it reads.
    makeNonBlocking(child->input());
    makeNonBlocking(child->output());

    const int processFd = openProcessFd(child->pid());
    std::unique_ptr<HelperProcess> helper(
        new HelperProcess(std::move(*child), processFd, wake, std::move(handlers)));
    try {
        helper->reader_ = std::thread(&HelperProcess::read, helper.get());
    } catch (const std::system_error&) {
        // Without a reader nobody would notice the end: let the helper go (it ends at the end of its
        // input) and report it as not started.
        return nullptr;
    }
    return helper;
}

HelperProcess::HelperProcess(ChildProcess child, int processFd, int wake, Handlers handlers)
    : child_(std::move(child)), processFd_(processFd), wake_(wake), handlers_(std::move(handlers)) {}

HelperProcess::~HelperProcess() {
    child_.closeInput();
    if (reader_.joinable()) {
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
        reader_.join();
    }
    closeFd(processFd_);
    closeFd(wake_);
    // The child's own end reaps it in the background if it is still running.
}

bool HelperProcess::write(std::string_view bytes) {
    return child_.write(bytes);
}

bool HelperProcess::drain(char* buffer, size_t size) {
    for (;;) {
        ssize_t n = ::read(child_.output(), buffer, size);
        if (n > 0) {
            if (handlers_.output) handlers_.output(buffer, size_t(n));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

void HelperProcess::read() {
    std::vector<char> buffer(1 << 16);
    bool outputOpen = true;
    for (;;) {
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {wake_, POLLIN, 0};
        const nfds_t processAt = processFd_ >= 0 ? count : nfds_t(-1);
        if (processFd_ >= 0) fds[count++] = {processFd_, POLLIN, 0};
        const nfds_t outputAt = outputOpen ? count : nfds_t(-1);
        if (outputOpen) fds[count++] = {child_.output(), POLLIN, 0};
        // Without a pidfd the end is looked for a few times a second.
        if (::poll(fds, count, processFd_ >= 0 ? -1 : 100) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        if (outputAt != nfds_t(-1) && fds[outputAt].revents) outputOpen = drain(buffer.data(), buffer.size());
        const bool mayHaveEnded = processAt == nfds_t(-1) || fds[processAt].revents != 0;
        if (!mayHaveEnded || !child_.ended()) continue;
        // What the helper wrote before it ended is still in the pipe: hand it over first.
        if (outputOpen) drain(buffer.data(), buffer.size());
        if (handlers_.ended) handlers_.ended();
        return;
    }
}
