#include "PrivateSoundServer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <system_error>
#include <thread>

using namespace testing_support;

namespace {
// Starts a program with the environment, `extraEnv` (NAME=value) taking the place of what it names,
// and its standard error into `log` (or nowhere). None when it cannot be started.
std::optional<ChildProcess> spawn(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& extraEnv, const fs::path& log = {}) {
    try {
        return ChildProcess::start({.program = argv.at(0),
                                    .arguments = {argv.begin() + 1, argv.end()},
                                    .environment = extraEnv,
                                    .errorLog = log});
    } catch (const std::system_error& e) {
        ADD_FAILURE() << e.what();
        return std::nullopt;
    }
}

void end(std::optional<ChildProcess>& child, int signal) {
    if (!child) return;
    child->signal(signal);
    child->wait();
    child.reset();
}
} // namespace

PrivateSoundServer::PrivateSoundServer(unsigned rate, unsigned channels) : rate_(rate), channels_(channels) {
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "runtime");
    std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
    // At the sink's own rate and channels, so that the server has no reason to switch the sink's rate.
    auto tone = runProcess({"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b",
                            "16", (dir_ / "tone.wav").string(), "synth", "30", "sine", "1500", "vol", "0.5"});
    if (tone.status != 0) ADD_FAILURE() << "sox: " << tone.err;
}

PrivateSoundServer::~PrivateSoundServer() {
    stopTone();
    end(server_, SIGTERM);
}

std::string PrivateSoundServer::address() const {
    return "unix:" + (dir_ / "native").string();
}

bool PrivateSoundServer::start() {
    if (server_) return true;
    const std::string sink = "module-null-sink sink_name=t rate=" + std::to_string(rate_) +
                             " channels=" + std::to_string(channels_);
    server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                     "--use-pid-file=no", "-L",
                     "module-native-protocol-unix auth-anonymous=1 socket=" + (dir_ / "native").string(),
                     "-L", sink},
                    // Off the session bus, where a server that is already running owns the name.
                    {"HOME=" + (dir_ / "home").string(), "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
                     "XDG_CONFIG_HOME=" + (dir_ / "home").string(),
                     "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string(), "DISPLAY="},
                    dir_ / "server.log");
    if (!server_) return false;
    for (int i = 0; i < 200; ++i) {
        if (runProcess({"pactl", "--server=" + address(), "info"}).status == 0) return true;
        if (server_->ended()) {
            server_.reset();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "pulseaudio did not start:\n" << readText(dir_ / "server.log");
    return false;
}

void PrivateSoundServer::kill() {
    end(server_, SIGKILL);
}

void PrivateSoundServer::playTone() {
    stopTone();
    player_ = spawn({"paplay", "--server=" + address(), (dir_ / "tone.wav").string()}, {});
}

void PrivateSoundServer::stopTone() {
    end(player_, SIGTERM);
}

namespace {
std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}
} // namespace

std::vector<std::string> PrivateSoundServer::recordingStreams() const {
    return nonEmptyLines(pactl({"list", "short", "source-outputs"}));
}

std::vector<std::string> PrivateSoundServer::playingStreams() const {
    return nonEmptyLines(pactl({"list", "short", "sink-inputs"}));
}

std::string PrivateSoundServer::sourceOf(const std::string& stream) const {
    // Lines are tab-separated: index, source index, … for streams; index, name, … for sources.
    auto field = [](const std::string& line, int n) {
        std::istringstream in(line);
        std::string f;
        for (int i = 0; i <= n; ++i)
            std::getline(in, f, '\t');
        return f;
    };
    std::istringstream in(pactl({"list", "short", "sources"}));
    for (std::string line; std::getline(in, line);)
        if (field(line, 0) == field(stream, 1)) return field(line, 1);
    return "";
}

std::string PrivateSoundServer::pactl(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"pactl", "--server=" + address()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv).out;
}
