#include "RunMode.h"

#include "CommandLine.h"
#include "RunProgress.h"
#include "actions/Catalogue.h"
#include "actions/ConversionChild.h"
#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/WorkReport.h"
#include "core/Xdg.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
RunOutcome runChosen(KindConversion convert, const std::string& id, const Paths& files,
                     const Progress& progress) {
    RunOutcome outcome;
    try {
        const Paths results = convert(id, files, progress);
        for (auto& path : results)
            outcome.lines += path.string() + "\n";
        work_report::results(results);
    } catch (const std::exception& e) {
        outcome = {std::string("FAILED: ") + e.what() + "\n", 1};
        work_report::failed(e.what());
    } catch (...) {
        outcome = {"FAILED: The conversion failed\n", 1};
        work_report::failed("The conversion failed");
    }
    return outcome;
}

// A run that no parent watches (one typed on the command line): a decoder that crashes the process
// on a hostile file still ends the run with the failure line and status 1, as the notch's child
// process would report it, and the files and folders it was writing are removed. So are they when
// the run is interrupted (Ctrl-C, or ended by another program), which then ends by that signal.
// After a crash the heap can't be trusted: everything the handlers read is made beforehand, and
// they only remove files, write and exit.
//
// A run that the notch started ends when the notch ends, however it ends (a quit, a signal, a lost
// X server, SIGKILL): the kernel sends it SIGTERM then, and with nobody left to remove what it was
// writing or to report its results, it ends the tools it started and removes its temporaries
// itself.
namespace crash_cleanup {
constexpr int maxTemporaries = 64;
char temporaries[maxTemporaries][PATH_MAX];
std::atomic<int> temporaryCount{0};
std::vector<std::string> failureLines; // one per file, made before the run starts
std::atomic<double> progress{0};
char alternateStack[64 * 1024];

// Removes `name` in the folder `at`, and when it is a folder everything in it first (a scratch
// folder holds the tools' intermediate files), with nothing but system calls; true when it is gone.
// Deeper than a few levels is none of ours.
bool removeTree(int at, const char* name, int depth = 0) {
    if (::unlinkat(at, name, 0) == 0) return true;
    if ((errno != EISDIR && errno != EPERM) || depth > 8) return errno == ENOENT;
    const int folder = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    alignas(dirent64) char entries[2048];
    // Entries removed while the folder is read may hide others from that reading: it is read again
    // until a reading removes nothing.
    for (bool removed = true; removed;) {
        removed = false;
        ::lseek(folder, 0, SEEK_SET);
        for (long n; (n = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0;)
            for (long offset = 0; offset < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
                offset += entry->d_reclen;
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    removed = removeTree(folder, entry->d_name, depth + 1) || removed;
            }
    }
    ::close(folder);
    return ::unlinkat(at, name, AT_REMOVEDIR) == 0;
}

// A tool of the run that was told to end a moment ago may still write a last file into a scratch
// folder while it goes, which keeps the folder from being removed: each temporary is tried again for
// up to two seconds.
void removeTemporaries() {
    const int count = std::min(temporaryCount.load(), maxTemporaries);
    const timespec pause{0, 20'000'000};
    for (int i = 0; i < count; ++i)
        for (int attempt = 0; !removeTree(AT_FDCWD, temporaries[i]) && attempt < 100; ++attempt)
            ::nanosleep(&pause, nullptr);
}

// The run's own end and an ending signal both remove the temporaries, often at the same moment (the
// signal ends a tool, which lets the run go on to its end): the first to get here removes them and
// ends the process, the other keeps away, or it would end the process while the first is halfway
// through a folder.
std::atomic<bool> ending{false};

void onFatalSignal(int) {
    if (ending.exchange(true)) ::_exit(1);
    removeTemporaries();
    const double at = std::floor(std::clamp(progress.load(), 0.0, 1.0) * double(failureLines.size()));
    const std::string& line = failureLines[std::min(failureLines.size() - 1, size_t(at))];
    [[maybe_unused]] auto written = ::write(STDOUT_FILENO, line.data(), line.size());
    ::_exit(1);
}

// Whether the run leads a process group of its own that its parent made for it: the tools it started
// are then in it, and nobody else is.
bool leadsItsGroup = false;

// Ends the other processes of the run's group and waits (at most 2 s) until they have gone, so that
// nothing they were writing lands after the temporaries are removed.
void endGroup(int signal) {
    // Ignored here while it goes out: another thread of this process must not take it first.
    ::signal(signal, SIG_IGN);
    ::kill(0, signal);
    const timespec pause{0, 20'000'000};
    for (int i = 0; i < 100; ++i) {
        const pid_t gone = ::waitpid(-1, nullptr, WNOHANG);
        if (gone < 0) break; // no child left
        if (gone == 0) ::nanosleep(&pause, nullptr);
    }
    ::signal(signal, SIG_DFL);
}

void onInterrupt(int signal) {
    // The run is at its end already, on this thread or another: that end removes what is left.
    if (ending.exchange(true)) return;
    if (leadsItsGroup) endGroup(signal);
    removeTemporaries();
    // The handler has given way to the default action, which ends the run.
    ::raise(signal);
}

void record(const std::string& reportLine) {
    auto line = work_report::parse(reportLine.substr(0, reportLine.size() - 1));
    if (!line || line->kind != work_report::Line::Kind::temporary || line->text.size() >= PATH_MAX) return;
    const int slot = temporaryCount.load();
    if (slot >= maxTemporaries) return;
    std::memcpy(temporaries[slot], line->text.c_str(), line->text.size() + 1);
    temporaryCount.store(slot + 1);
}

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// A run watched by the process named in `parentVariable`: it ends with a SIGTERM when that process
// ends (when the thread that started it ends, strictly, and the notch's stays until the run has
// ended). A parent that has already gone ends it at once.
void endWithParent(const char* parent) {
    char* end = nullptr;
    const long pid = std::strtol(parent, &end, 10);
    if (*end != '\0' || pid <= 1) return;
    leadsItsGroup = ::getpgrp() == ::getpid();
    installInterruptHandlers();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != pid_t(pid)) ::raise(SIGTERM);
}

// Returns the progress callback to run with: it keeps the fraction for the handler.
Progress install(FileKind kind, const Paths& files) {
    if (files.empty()) return {};
    if (std::getenv(work_report::descriptorVariable)) {
        if (const char* parent = std::getenv(work_report::parentVariable)) endWithParent(parent);
        return {};
    }
    for (auto& file : files)
        failureLines.push_back("FAILED: " + unreadableMessage(kind, file) + "\n");
    work_report::install(record);
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(signal, &action, nullptr);
    installInterruptHandlers();
    return [](double fraction) { progress.store(fraction); };
}
} // namespace crash_cleanup

// The run's own scratch folder, in the user's temporary folder. TMPDIR points into it for the rest of
// the run, so libvips' scratch images (vips-*.v: hundreds of megabytes for a large picture) and the
// tools' files go with it: it is reported as a temporary, so an interrupted or crashed run removes
// it (above), as the notch does for the run it started, and the run's end removes it too.
fs::path scratchFolder;

void makeScratchFolder() {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return;
    std::string folder = (base / "quillaby-run-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return;
    scratchFolder = folder;
    work_report::temporary(scratchFolder);
    ::setenv(xdg::userTemporaryVariable, base.c_str(), 1);
    ::setenv("TMPDIR", folder.c_str(), 1);
}
} // namespace

void finishRun(const RunOutcome& outcome) {
    // A signal is ending the run on another thread and removes its temporaries; it ends the process.
    if (crash_cleanup::ending.exchange(true))
        for (;;)
            ::pause();
    if (!scratchFolder.empty()) {
        std::error_code ignored;
        fs::remove_all(scratchFolder, ignored);
    }
    std::cout << outcome.lines << std::flush;
    std::_Exit(outcome.status);
}

void runMode(int argc, char** argv, KindConversion convert, RunHost host) {
    const std::vector<std::string> args(argv, argv + argc);
    // A run reads the settings as they are when it starts and changes none of them.
    Defaults::install(defaults_file::snapshot());

    Paths paths;
    for (size_t i = 3; i < args.size(); ++i)
        paths.push_back(fs::absolute(fs::path(args[i])));
    const Offer offer = actions(paths);
    const std::string& id = args[2];
    if (!offered(offer, id)) {
        std::vector<std::string> ids;
        for (auto& a : offer.actions)
            ids.push_back(a.id);
        finishRun({noActionLine(id, ids) + "\n", 2});
    }

    // A watched run keeps the temporaries it reports too: it removes them itself when its parent ends.
    const Progress reported = progressLines(crash_cleanup::record);
    const Progress kept = crash_cleanup::install(offer.kind, offer.files);
    const Progress progress = kept ? kept : reported;
    makeScratchFolder();
    const auto conversion = [convert, &id, &offer, &progress] {
        return runChosen(convert, id, offer.files, progress);
    };
    if (host) host(argc, argv, conversion);
    finishRun(conversion());
}
