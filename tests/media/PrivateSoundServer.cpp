#include "PrivateSoundServer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace testing_support;

namespace {
// Starts a program with the environment, `extraEnv` (NAME=value) taking the place of what it names,
// and its standard error into `log` (or nowhere).
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::string& log = "/dev/null") {
    std::vector<std::string> envStrings = testing_support::environmentWith(extraEnv);
    std::vector<char*> env, args;
    for (auto& e : envStrings)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (auto& a : argvCopy)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void end(pid_t& pid, int signal) {
    if (pid <= 0) return;
    ::kill(pid, signal);
    waitpid(pid, nullptr, 0);
    pid = -1;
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
    if (server_ > 0) return true;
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
                    (dir_ / "server.log").string());
    if (server_ <= 0) return false;
    for (int i = 0; i < 200; ++i) {
        if (runProcess({"pactl", "--server=" + address(), "info"}).status == 0) return true;
        if (waitpid(server_, nullptr, WNOHANG) == server_) {
            server_ = -1;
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
