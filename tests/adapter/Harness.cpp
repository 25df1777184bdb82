#include "Harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace adapter_harness {
using Clock = std::chrono::steady_clock;

namespace {

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int in, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings = testing_support::environmentWith(extraEnv);
    std::vector<char*> env;
    for (auto& e : envStrings)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

} // namespace

SessionBus::SessionBus() {
    fs::path socket = dir_ / "bus";
    address_ = "unix:path=" + socket.string();
    pid_ = spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_},
                 {}, -1, -1);
    for (int i = 0; i < 200 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (!fs::exists(socket)) ADD_FAILURE() << "the private session bus did not start";
}

SessionBus::~SessionBus() {
    stop();
}

void SessionBus::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    // A child that dies must fail the test, not kill the test program on its next write.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC)) return;
    pid_ = spawn(argv, extraEnv, in[0], out[1]);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    if (pid_ < 0) ADD_FAILURE() << "could not start " << argv[0];
}

Child::~Child() {
    closeInput();
    if (pid_ > 0 && !exited_) {
        if (!wait(2)) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    if (out_ >= 0) close(out_);
}

void Child::write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ADD_FAILURE() << "writing to the child failed: " << std::strerror(errno);
            return;
        }
        done += size_t(n);
    }
}

void Child::kill() {
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        wait(10);
    }
}

void Child::closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

std::optional<std::string> Child::readLine(double seconds) {
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || out_ < 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0) continue;
        char chunk[1 << 16];
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            close(out_);
            out_ = -1;
            return std::nullopt;
        }
        buffer_.append(chunk, size_t(n));
    }
}

bool Child::waitForLine(const std::string& line, double seconds) {
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        auto got = readLine(left);
        if (!got) return false;
        if (*got == line) return true;
    }
}

std::optional<int> Child::wait(double seconds) {
    if (exited_) return status_;
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    do {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < deadline);
    return std::nullopt;
}

FakePlayer::FakePlayer(const SessionBus& bus, const std::vector<std::string>& args,
                       const std::vector<std::string>& extraEnv)
    : Child(
          [&] {
              std::vector<std::string> argv{FAKE_MPRIS_PLAYER};
              argv.insert(argv.end(), args.begin(), args.end());
              return argv;
          }(),
          [&] {
              auto env = extraEnv;
              env.push_back(bus.environment());
              return env;
          }()) {
    auto ready = readLine(10);
    if (!ready || ready->rfind("ready ", 0) != 0) ADD_FAILURE() << "the fake player did not come up";
}

void FakePlayer::control(const std::string& line) {
    write(line + "\n");
    for (;;) {
        auto got = readLine(10);
        if (!got) {
            ADD_FAILURE() << "the fake player did not confirm: " << line;
            return;
        }
        if (*got == "ok") return;
    }
}

void FakePlayer::quit() {
    write("quit\n");
    if (wait(10) != 0) ADD_FAILURE() << "the fake player did not quit";
}

bool FakePlayer::waitForCall(const std::string& method, double seconds) {
    return waitForLine("call " + method, seconds);
}

std::vector<std::string> FakePlayer::callsWithin(double seconds) {
    std::vector<std::string> calls;
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) return calls;
        auto got = readLine(left);
        if (!got) return calls;
        if (got->rfind("call ", 0) == 0) calls.push_back(got->substr(5));
    }
}

std::vector<std::string> AdapterChild::command() {
    auto lib = testing_support::stage() / "lib/quillaby";
    return {"/usr/bin/perl", (lib / "Resources/run.pl").string(),
            (lib / "Helpers/libtunebridge.so").string()};
}

std::vector<std::string> AdapterChild::environment() {
#ifdef ADAPTER_ASAN_RUNTIME
    // A finding ends the adapter, which the test then sees.
    return {"LD_PRELOAD=" ADAPTER_ASAN_RUNTIME, "ASAN_OPTIONS=detect_leaks=0",
            "UBSAN_OPTIONS=halt_on_error=1"};
#else
    return {};
#endif
}

AdapterChild::AdapterChild(const std::vector<std::string>& env)
    : Child(command(), [&] {
          auto all = environment();
          all.insert(all.end(), env.begin(), env.end());
          return all;
      }()) {}

std::string makeArtwork(const fs::path& path, size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 2463534242u;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = char(x);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

std::string fileUrl(const fs::path& path) {
    return "file://" + path.string();
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

} // namespace adapter_harness
