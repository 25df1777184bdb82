/*
 * Tests the child-process layer with real programs run through /bin/sh. runChild is checked for
 * output, exit status, stderr tail and callbacks. ChildProcess::start is checked for environment
 * overrides, signal and descriptor handling, writes to a dead child, group signals and stop, and
 * findProgram for its PATH search and the error raised when a program can't start.
 */
#include "core/ChildProcess.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace testing_support;

namespace {
// Runs the script with sh -c, so $$ inside it is the shell's own pid.
ChildOutput shell(const std::string& script, const ChildRunOptions& options = {}) {
    return runChild({.program = "/bin/sh", .arguments = {"-c", script}}, options);
}

// Sets what this process does with signals for as long as the object lives: SIGTERM and SIGPIPE
// ignored, SIGUSR1 blocked, as an application may have them.
class OddSignals {
public:
    // Saves only SIGPIPE's old handler and the old mask. The destructor sets SIGTERM back to its
    // default, not to whatever it was before.
    OddSignals() {
        std::signal(SIGTERM, SIG_IGN);
        pipe_ = std::signal(SIGPIPE, SIG_IGN);
        sigset_t user;
        sigemptyset(&user);
        sigaddset(&user, SIGUSR1);
        // The previous mask goes into mask_, for the destructor to restore.
        pthread_sigmask(SIG_BLOCK, &user, &mask_);
    }
    ~OddSignals() {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGPIPE, pipe_);
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }

private:
    sigset_t mask_;
    void (*pipe_)(int);
};
} // namespace

TEST(RunChild, CollectsBothOutputsAndHowTheChildEnded) {
    // status is the exit code, or -1 when the child died of a signal, as in the kill -9 case,
    // where stderr is still collected. The read case passes only if the child's standard input is
    // at end from the start.
    struct Case {
        const char* script;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"printf 'out'; printf 'err' >&2", 0, "out", "err"},
        {"printf 'a\\nb\\n'; exit 3", 3, "a\nb\n", ""},
        {"printf 'last words' >&2; kill -9 $$", -1, "", "last words"},
        {"read line || printf 'no input'", 0, "no input", ""},
    };
    for (auto& c : cases) {
        const auto output = shell(c.script);
        EXPECT_EQ(output.status, c.status) << c.script;
        EXPECT_EQ(output.out, c.out) << c.script;
        EXPECT_EQ(output.err, c.err) << c.script;
    }
    // With keepOutput false, out stays empty even though the child wrote to it.
    EXPECT_EQ(shell("echo dropped", {.keepOutput = false}).out, "");
}

TEST(RunChild, KeepsOnlyTheLastWholeLinesOfAFloodOfStandardError) {
    const auto output =
        shell("i=0; while [ $i -lt 20000 ]; do echo \"line $i\" >&2; i=$((i+1)); done", {.errorTail = 1000});
    ASSERT_EQ(output.status, 0);
    EXPECT_LE(output.err.size(), 2000u);
    // Cutting the tail forward to a line start can lose up to one 11-byte line, hence the margin
    // of 12.
    EXPECT_GE(output.err.size(), 1000u - 12) << "no more than a line short of the tail";
    ASSERT_EQ(output.err.rfind("line ", 0), 0u) << "the tail starts on a whole line";
    const std::string first = output.err.substr(0, output.err.find('\n'));
    const int number = std::stoi(first.substr(5));
    std::string expected;
    // Rebuilding every line from the first kept number to 19999 shows the tail is unbroken and
    // reaches the very last line.
    for (int i = number; i < 20000; ++i)
        expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(output.err, expected);
}

TEST(RunChild, EachQuietPeriodIsReportedAndSoIsEachOutput) {
    int quiet = 0, wrote = 0;
    pid_t seen = -1;
    // sleep writes nothing for 0.5 s, so the 50 ms quiet callback fires with the child's pid while
    // wrote is never called.
    shell("sleep 0.5", {.wrote = [&] { ++wrote; },
                        .quiet =
                            [&](pid_t child) {
                                ++quiet;
                                seen = child;
                            },
                        .quietPeriod = std::chrono::milliseconds(50)});
    EXPECT_GT(quiet, 0);
    EXPECT_GT(seen, 0);
    EXPECT_EQ(wrote, 0);
    // Output on either stream counts as a write.
    shell("echo one; echo two >&2", {.wrote = [&] { ++wrote; }});
    EXPECT_GT(wrote, 0);
}

TEST(ChildProcess, TheEnvironmentOverridesTakeThePlaceOfTheVariablesTheyName) {
    ScopedVariable replaced("QUILLABY_CHILD_A", "outer");
    ScopedVariable kept("QUILLABY_CHILD_B", "kept");
    const auto output =
        runChild({.program = "/bin/sh",
                  .arguments = {"-c", "printf '%s|%s|' \"$QUILLABY_CHILD_A\" \"$QUILLABY_CHILD_B\"; "
                                      "env | grep -c '^QUILLABY_CHILD_A='"},
                  .environment = {"QUILLABY_CHILD_A=inner"}});
    // The override replaces QUILLABY_CHILD_A instead of adding a second entry, as grep -c counting
    // 1 shows, while B is inherited unchanged.
    EXPECT_EQ(output.out, "inner|kept|1\n");
}

TEST(ChildProcess, StartsWithDefaultSignalsAndOnlyTheDescriptorsItIsGiven) {
    OddSignals odd;
    // Opened without close-on-exec, as a careless library would.
    const int leaked = ::open("/dev/null", O_RDONLY);
    const int handed = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(leaked, 0);
    ASSERT_GE(handed, 0);
    // The handed descriptor is numbered above the leaked one, so that both ways of closing are seen.
    // The signals are read by the child itself after an exec: a shell that forks grep blocks every
    // signal around the fork, and a grep that reads the shell's status too early sees that mask.
    const std::string script = "[ -e /proc/$$/fd/" + std::to_string(leaked) +
                               " ] && echo leaked; "
                               "[ -e /proc/$$/fd/" +
                               std::to_string(leaked + 2) +
                               " ] && echo handed; "
                               "exec grep -E '^Sig(Blk|Ign)' /proc/self/status";
    // handedOn places the parent's handed descriptor at number leaked+2 in the child, even though
    // it is close-on-exec here.
    ChildProcess child = ChildProcess::start({.program = "/bin/sh",
                                              .arguments = {"-c", script},
                                              .output = Stream::pipe,
                                              .handedOn = {{handed, leaked + 2}}});
    std::string out;
    char buffer[512];
    // Reads until end of file, which comes once grep, the last holder of the pipe, exits.
    for (ssize_t n; (n = ::read(child.output(), buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    child.wait();
    ::close(leaked);
    ::close(handed);
    // The C library keeps its own two real-time signals (32 and 33) ignored in every spawned child;
    // the ones an application sets must not reach it.
    const auto mask = [&](const std::string& field) {
        const size_t at = out.find(field + ":\t");
        return at == std::string::npos ? ~0ull
                                       : std::stoull(out.substr(at + field.size() + 2, 16), nullptr, 16);
    };
    // Signal n is bit n-1 of these masks; for example SIGTERM (15) is 1 << 14.
    const auto bit = [](int signal) { return 1ull << (signal - 1); };
    EXPECT_EQ(mask("SigBlk"), 0u) << out;
    EXPECT_EQ(mask("SigIgn") & (bit(SIGTERM) | bit(SIGPIPE) | bit(SIGUSR1)), 0u) << out;
    EXPECT_EQ(out.find("leaked"), std::string::npos) << out;
    EXPECT_NE(out.find("handed"), std::string::npos) << out;
}

TEST(ChildProcess, WritingToAChildThatHasGoneFailsWithoutEndingThisProcess) {
    // SIGPIPE at its default action here: a write that raised it would end the test program.
    ChildProcess child = ChildProcess::start({.program = "/bin/true", .input = Stream::pipe});
    // Waiting first makes sure the child has exited, so its end of the pipe is closed before
    // either write.
    EXPECT_TRUE(WIFEXITED(child.wait()));
    EXPECT_FALSE(child.write("to nobody\n"));
    EXPECT_FALSE(child.write("still nobody\n"));
}

TEST(ChildProcess, ASignalToAGroupLeaderReachesWhatItStarted) {
    // ownGroup makes the shell a group leader. It prints the background sleep's pid and waits for
    // it.
    ChildProcess child = ChildProcess::start({.program = "/bin/sh",
                                              .arguments = {"-c", "sleep 60 & echo $!; wait"},
                                              .output = Stream::pipe,
                                              .ownGroup = true});
    const std::string line = firstLine(child, std::chrono::seconds(30));
    ASSERT_FALSE(line.empty());
    const pid_t sleeper = std::stoi(line);
    // SIGKILL sent to the leader's group, which the test expects to end the backgrounded sleep
    // along with the shell.
    child.signal(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(child.wait()));
    // The sleeper, now an orphan, is reaped by whoever adopted it once it has died.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls kill(pid, 0), which fails once the pid no longer exists, for up to 30 s.
    while (::kill(sleeper, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(::kill(sleeper, 0), -1);
}

TEST(ChildProcess, StopEndsAChildThatIgnoresTheRequest) {
    // trap '' TERM makes the shell ignore SIGTERM. "ready" shows the trap is set before stop is
    // called.
    ChildProcess child = ChildProcess::start({.program = "/bin/sh",
                                              .arguments = {"-c", "trap '' TERM; echo ready; sleep 60"},
                                              .output = Stream::pipe});
    ASSERT_EQ(firstLine(child, std::chrono::seconds(30)), "ready");
    // After 100 ms without an exit, the child is expected to be ended with SIGKILL.
    const int status = child.stop(std::chrono::milliseconds(100));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST(FindProgram, OnlyAnExecutableFileOnThePathCounts) {
    TempDir dir;
    for (auto folder : {"a", "b", "c"})
        fs::create_directories(dir / folder);
    writeText(dir / "a/tool", "#!/bin/sh\n");
    fs::permissions(dir / "a/tool", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(dir / "b/tool");
    writeText(dir / "c/tool", "#!/bin/sh\n");
    fs::permissions(dir / "c/tool", fs::perms::owner_all);
    // a/tool is not executable, b/tool is a folder, and an empty entry sits between them, so only
    // c/tool qualifies.
    ScopedVariable path("PATH",
                        (dir / "a").string() + "::" + (dir / "b").string() + ":" + (dir / "c").string());
    EXPECT_EQ(findProgram("tool"), dir / "c/tool");
    EXPECT_EQ(findProgram("missing"), std::nullopt);
}

TEST(ChildProcess, AProgramThatCannotStartIsNamedWithTheReason) {
    try {
        ChildProcess::start({.program = "/nonexistent/quillaby-no-such-tool"});
        ADD_FAILURE() << "started";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOENT);
        // The message starts with "Couldn't start " and the program's file name without its
        // folder, and the code is the errno of the failed start.
        EXPECT_EQ(std::string(e.what()).rfind("Couldn't start quillaby-no-such-tool", 0), 0u) << e.what();
    }
}
