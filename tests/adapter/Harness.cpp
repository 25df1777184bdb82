#include "Harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace adapter_harness {
using Clock = std::chrono::steady_clock;

SessionBus::SessionBus() {
    fs::path socket = dir_ / "bus";
    address_ = "unix:path=" + socket.string();
    // The daemon prints its address once it accepts connections; its socket file exists a moment
    // before that, when a client that connects is refused.
    daemon_.emplace(ChildProcess::start(
        {.program = "/usr/bin/dbus-daemon",
         .arguments = {"--session", "--nofork", "--nopidfile", "--print-address", "--address=" + address_},
         .output = Stream::pipe}));
    if (testing_support::firstLine(*daemon_, std::chrono::seconds(10)).empty())
        ADD_FAILURE() << "the private session bus did not start";
}

SessionBus::~SessionBus() {
    stop();
}

void SessionBus::stop() {
    if (daemon_) {
        daemon_->signal(SIGTERM);
        daemon_->wait();
    }
    daemon_.reset();
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    try {
        child_.emplace(ChildProcess::start({.program = argv.at(0),
                                            .arguments = {argv.begin() + 1, argv.end()},
                                            .environment = extraEnv,
                                            .input = Stream::pipe,
                                            .output = Stream::pipe}));
    } catch (const std::system_error& e) {
        ADD_FAILURE() << e.what();
    }
}

Child::~Child() {
    if (!child_) return;
    child_->closeInput();
    if (!wait(2)) {
        child_->signal(SIGKILL);
        child_->wait();
    }
}

void Child::write(const std::string& bytes) {
    if (!child_ || !child_->write(bytes))
        ADD_FAILURE() << "writing to the child failed: " << std::strerror(errno);
}

void Child::kill() {
    if (!child_) return;
    child_->signal(SIGKILL);
    wait(10);
}

void Child::closeInput() {
    if (child_) child_->closeInput();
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
        if (left <= 0 || !child_ || child_->output() < 0) return std::nullopt;
        pollfd p{child_->output(), POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0) continue;
        char chunk[1 << 16];
        ssize_t n = read(child_->output(), chunk, sizeof chunk);
        if (n <= 0) {
            child_->closeOutput();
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
    if (!child_) return -1;
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    do {
        if (auto status = child_->ended()) return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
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

void FakePlayer::controlAtOnce(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\n";
    write(bytes);
    for (size_t confirmed = 0; confirmed < lines.size();) {
        auto got = readLine(10);
        if (!got) {
            ADD_FAILURE() << "the fake player did not confirm: " << bytes;
            return;
        }
        if (*got == "ok") ++confirmed;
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
