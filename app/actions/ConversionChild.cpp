#include "ConversionChild.h"

#include "ActionError.h"
#include "core/ChildProcess.h"
#include "core/Files.h"
#include "core/WorkReport.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// The descriptor the child finds its report pipe on.
constexpr int childReportFd = 3;

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// What the child said, line by line.
struct Report {
    Paths results;
    std::optional<std::string> failure;
    std::vector<fs::path> temporaries;
    double progress = 0;
};

ChildProcess spawn(const fs::path& program, const std::string& id, const Paths& files, int reportEnd) {
    std::vector<std::string> arguments = {"--run", id};
    for (auto& file : files)
        arguments.push_back(file.string());
    try {
        // Its own process group, so a stuck child goes together with the tools it started; it ends
        // with this process too, leaving nothing half-written behind.
        return ChildProcess::start(
            {.program = program,
             .arguments = arguments,
             .environment = {std::string(work_report::descriptorVariable) + "=" +
                                 std::to_string(childReportFd),
                             std::string(work_report::parentVariable) + "=" + std::to_string(::getpid())},
             .handedOn = {{reportEnd, childReportFd}},
             .ownGroup = true});
    } catch (const std::system_error& e) {
        throw std::system_error(e.code(), "Couldn't start the conversion");
    }
}

void take(Report& report, const std::string& text, const Progress& progress) {
    auto line = work_report::parse(text);
    if (!line) return;
    using Kind = work_report::Line::Kind;
    switch (line->kind) {
    case Kind::progress:
        report.progress = std::max(report.progress, line->fraction);
        if (progress) progress(line->fraction);
        break;
    case Kind::alive:
        break;
    case Kind::temporary:
        report.temporaries.push_back(line->text);
        break;
    case Kind::result:
        report.results.push_back(line->text);
        break;
    case Kind::failed:
        report.failure = line->text;
        break;
    }
}

// Reads the report until the child closes it; false when it stayed silent for too long.
bool follow(int fd, Report& report, const Progress& progress, std::chrono::milliseconds silence) {
    std::string pending;
    auto lastSign = Clock::now();
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 250);
        if (ready < 0 && errno != EINTR) return true;
        if (ready <= 0) {
            if (Clock::now() - lastSign > silence) return false;
            continue;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        lastSign = Clock::now();
        pending.append(buffer, size_t(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            take(report, pending.substr(0, end), progress);
            pending.erase(0, end + 1);
        }
    }
}

std::string unreadable(FileKind kind, const Paths& files, double progress) {
    if (files.empty()) return "The conversion failed";
    return unreadableMessage(kind, fileAtProgress(files, progress));
}
} // namespace

std::string unreadableMessage(FileKind kind, const fs::path& file) {
    return (kind == FileKind::pdf ? "Couldn't open " : "Couldn't read ") + files::name(file);
}

const fs::path& fileAtProgress(const Paths& files, double progress) {
    // Per-file progress puts the file being worked on at the whole part of progress × count.
    const double at = std::floor(std::clamp(progress, 0.0, 1.0) * double(files.size()));
    return files[std::min(files.size() - 1, size_t(at))];
}

Paths ConversionChild::run(const std::string& id, FileKind kind, const Paths& files,
                           const Progress& progress) const {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    Descriptor readEnd{ends[0]}, writeEnd{ends[1]};
    ChildProcess child = spawn(program, id, files, writeEnd.fd);
    ::close(writeEnd.fd);
    writeEnd.fd = -1;

    Report report;
    const bool spoke = follow(readEnd.fd, report, progress, silence);
    if (!spoke) child.signal(SIGKILL);
    const int status = child.wait();
    // Tools the child started may still hold what it was writing; they go with it.
    if (!spoke || !WIFEXITED(status)) child.signal(SIGKILL);

    const bool finished = spoke && WIFEXITED(status) && (WEXITSTATUS(status) == 0 || report.failure);
    for (auto& temporary : report.temporaries) {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
    }
    if (!finished) throw ActionError(unreadable(kind, files, report.progress));
    if (report.failure) throw ActionError(*report.failure);
    return report.results;
}

fs::path thisProgram() {
    std::error_code error;
    auto path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("quillaby") : path;
}
