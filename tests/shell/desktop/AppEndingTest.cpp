// How the staged application ends: when its X server goes away, when it is ended by a signal while a
// conversion runs, and when it is started a second time on the same display.
#include "DesktopSession.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using testing_support::quillabyExecutable;
namespace fs = std::filesystem;

namespace {
// The open notch over the 190-wide band of a 1280 × 800 screen, its tabs and its page area.
const WindowGeometry openNotch{336, 0, 608, 262, true, true};
constexpr int tabY = 12;
int tabX(int index) {
    return openNotch.x + 24 + 16 + 15 + index * 33;
}
constexpr int pageLeft = 336 + 24 + 26;
constexpr int pageTop = 24 + 2;
// The first chip of the actions page: below the 30-point header and 10 apart, 62 tall, in the first
// of six columns 8 apart.
constexpr int firstChipX = pageLeft + 39, firstChipY = pageTop + 30 + 10 + 31;

std::string fileText(const fs::path& p) {
    return fs::exists(p) ? testing_support::readText(p) : "";
}

std::string describe(const std::optional<int>& status) {
    if (!status) return "still running";
    if (WIFSIGNALED(*status)) return "ended by signal " + std::to_string(WTERMSIG(*status));
    return "exited with " + std::to_string(WEXITSTATUS(*status));
}

// A process as /proc tells it: its group and whether it still runs (a zombie has ended).
struct ProcessInfo {
    pid_t pid = 0, group = 0;
    bool running = false;
    std::string commandLine; // arguments joined by spaces
};

// A file of /proc, whole; empty when the process has gone meanwhile.
std::string procFile(const fs::path& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    ::close(fd);
    return text;
}

std::vector<ProcessInfo> processes() {
    std::vector<ProcessInfo> out;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = procFile(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, group = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &group) != 3) continue;
        std::string cmd = procFile(entry.path() / "cmdline");
        std::replace(cmd.begin(), cmd.end(), '\0', ' ');
        out.push_back({pid_t(std::stoi(name)), pid_t(group), state != 'Z' && state != 'X', cmd});
    }
    return out;
}

// The conversion child working on `input`: `quillaby --run … input`.
std::optional<ProcessInfo> conversionOf(const fs::path& input) {
    for (auto& p : processes())
        if (p.running && p.commandLine.find(" --run ") != std::string::npos &&
            p.commandLine.find(input.string()) != std::string::npos)
            return p;
    return std::nullopt;
}

// Every process still running in the process group `group`.
std::vector<std::string> runningIn(pid_t group) {
    std::vector<std::string> out;
    for (auto& p : processes())
        if (p.running && p.group == group) out.push_back(p.commandLine);
    return out;
}

// Ten minutes of sound: converting it to MP3 keeps the converter and LAME busy for a few seconds.
// Made once for the test program, and linked to where each run wants it.
const fs::path& longSoundFixture() {
    static testing_support::TempDir dir;
    static const fs::path wav = [] {
        const fs::path path = dir / "long talk.wav";
        testing_support::runProcess(
            {"sox", "-n", "-r", "44100", "-c", "1", path.string(), "synth", "600", "sine", "300-3000"});
        return path;
    }();
    return wav;
}

// One run of the application on a display of its own.
struct AppRun {
    DesktopSession session;
    std::unique_ptr<BackgroundProcess> app;
    std::optional<std::string> panel;
    fs::path data() const { return session.home() / ".local/share/Quillaby"; }
    // The temporary folder of the application and of what it starts.
    fs::path scratch() const { return session.home() / "tmp"; }

    bool launch(std::vector<std::string> args = {}) {
        if (!session.ok()) return false;
        args.insert(args.begin(), quillabyExecutable().string());
        fs::create_directories(scratch());
        app = session.start(args, {"TMPDIR=" + scratch().string()});
        return app->started() && (panel = session.awaitPanel()).has_value();
    }
    bool is(const WindowGeometry& expected) { return session.geometry(*panel) == expected; }
    // The application's end after `within`, or nothing when it still runs.
    std::optional<int> ending(std::chrono::seconds within = 20s) {
        eventually([&] { return app->exited(); }, within);
        return app->status();
    }

    // Opens the note page and clicks into the note until the panel has the keyboard.
    bool focusNote() {
        const std::string panelId = std::to_string(std::stoul(*panel, nullptr, 16)) + "\n";
        return eventually(
            [&] {
                session.pointer({"mousemove", std::to_string(tabX(4)), std::to_string(tabY)});
                session.pointer({"click", "1"});
                session.pointer({"mousemove", std::to_string(pageLeft + 200), std::to_string(pageTop + 80)});
                session.pointer({"click", "1"});
                return eventually(
                    [&] {
                        return session.run({"xdotool", "getwindowfocus"}).out == panelId;
                    },
                    2s);
            },
            30s);
    }

    // Types `text` into the focused note and returns once the panel shows its last key, well within
    // the 0.6 s the note waits after a key before it saves: so the key is the application's, and only
    // the save at its end can put it on disk. All keys but the last are typed and saved first; the
    // last one is known to have arrived when the note's first line changes in more columns than a
    // blinking cursor changes.
    bool typeLastKeyUnsaved(const std::string& text) {
        const std::string head = text.substr(0, text.size() - 1), last = text.substr(text.size() - 1);
        session.run({"xdotool", "type", "--delay", "10", head});
        if (!eventually([&] { return fileText(data() / "note.txt") == head; }, 20s)) return false;
        const QRect firstLine(pageLeft, pageTop, 400, 40);
        const QImage before = session.grab(firstLine);
        session.run({"xdotool", "type", last});
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            const QImage now = session.grab(firstLine);
            int columns = 0;
            for (int x = 0; x < now.width() && before.size() == now.size(); ++x)
                for (int y = 0; y < now.height(); ++y)
                    if (now.pixel(x, y) != before.pixel(x, y)) {
                        ++columns;
                        break;
                    }
            if (columns >= 4) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // A sound file long enough that converting it takes a while, alone in a folder of its own (where
    // the results would go).
    fs::path longSound() {
        fs::create_directories(session.home() / "work");
        const fs::path wav = session.home() / "work" / "long talk.wav";
        std::error_code linked;
        fs::create_hard_link(longSoundFixture(), wav, linked);
        if (linked) fs::copy_file(longSoundFixture(), wav);
        return wav;
    }
    // Clicks the first chip (MP3 for a sound file) until its conversion child runs.
    std::optional<ProcessInfo> startConverting(const fs::path& input) {
        std::optional<ProcessInfo> child;
        eventually(
            [&] {
                session.pointer({"mousemove", std::to_string(firstChipX), std::to_string(firstChipY)});
                session.pointer({"click", "1"});
                return eventually([&] { return (child = conversionOf(input)).has_value(); }, 2s);
            },
            30s);
        return child;
    }
};

// The names in `folder`, but Qt's own runtime folder (made when $XDG_RUNTIME_DIR is not private).
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != "runtime-root") names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// Each way a session can lose its X server while the application works, several times over: the
// application ends by itself with a status (no crash), and the note typed last is on disk.
TEST(AppEnding, LosingTheXServerEndsTheApplicationQuietlyAndKeepsTheNote) {
    enum class While { idle, open, typingANote, converting };
    const std::pair<While, const char*> situations[] = {
        {While::idle, "idle"},
        {While::open, "open"},
        {While::typingANote, "typing a note"},
        {While::converting, "converting"},
    };
    for (const auto& [situation, name] : situations)
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SCOPED_TRACE(std::string(name) + ", attempt " + std::to_string(attempt));
            AppRun run;
            if (!run.session.ok()) GTEST_SKIP() << "no Xvfb";
            std::string typed;
            std::optional<ProcessInfo> child;
            fs::path input;
            switch (situation) {
            case While::idle:
                ASSERT_TRUE(run.launch());
                // Long enough for every connection of its own to be made and in use.
                std::this_thread::sleep_for(1500ms);
                break;
            case While::open:
                ASSERT_TRUE(run.launch({"--show"}));
                ASSERT_TRUE(eventually([&] { return run.is(openNotch); }, 20s));
                break;
            case While::typingANote:
                ASSERT_TRUE(run.launch({"--show"}));
                ASSERT_TRUE(eventually([&] { return run.is(openNotch); }, 20s));
                ASSERT_TRUE(run.focusNote());
                typed = "Call the plumber at " + std::to_string(attempt) + " am";
                ASSERT_TRUE(run.typeLastKeyUnsaved(typed));
                break;
            case While::converting:
                input = run.longSound();
                ASSERT_TRUE(run.launch({"--show", input.string()}));
                child = run.startConverting(input);
                ASSERT_TRUE(child) << "the conversion never started";
                break;
            }
            run.session.killServer();
            const auto status = run.ending();
            ASSERT_TRUE(status && WIFEXITED(*status)) << describe(status);
            if (situation == While::typingANote) {
                EXPECT_EQ(fileText(run.data() / "note.txt"), typed);
            }
            if (child) {
                EXPECT_TRUE(eventually([&] { return runningIn(child->group).empty(); }, 10s))
                    << "left running: " << runningIn(child->group).front();
                EXPECT_EQ(namesIn(input.parent_path()), std::vector<std::string>{input.filename()});
            }
        }
}

// However the application ends while a conversion runs (quit by a signal, killed, or its display
// gone), the conversion ends with it, the tools it started too, and it leaves nothing behind.
TEST(AppEnding, AConversionEndsWithTheApplicationAndLeavesNoResult) {
    const std::pair<int, const char*> endings[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"},
        {SIGKILL, "SIGKILL"}, {0, "X server lost"},
    };
    for (const auto& [signal, name] : endings) {
        SCOPED_TRACE(name);
        AppRun run;
        if (!run.session.ok()) GTEST_SKIP() << "no Xvfb";
        const fs::path input = run.longSound();
        ASSERT_TRUE(run.launch({"--show", input.string()}));
        const auto child = run.startConverting(input);
        ASSERT_TRUE(child) << "the conversion never started";
        // Its tools are at work: the child has started one of its own.
        EXPECT_TRUE(eventually([&] { return runningIn(child->group).size() >= 2; }, 20s));

        if (signal)
            run.app->signal(signal);
        else
            run.session.killServer();
        EXPECT_TRUE(run.ending()) << "the application did not end";
        EXPECT_TRUE(eventually([&] { return runningIn(child->group).empty(); }, 10s))
            << "left running: " << runningIn(child->group).front();
        EXPECT_EQ(namesIn(input.parent_path()), std::vector<std::string>{input.filename()})
            << "a result or a partial file was left beside the input";
        EXPECT_EQ(namesIn(run.scratch()), std::vector<std::string>{}) << "scratch files were left";
    }
}

// A second start on the same display hands over to the running application and ends, saying so;
// its --show reaches the first one. A start on another display is an application of its own.
TEST(AppEnding, ASecondStartHandsOverAndEnds) {
    AppRun run;
    if (!run.session.ok()) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(run.launch());
    const auto second =
        testing_support::runProcess({quillabyExecutable().string(), "--show"}, run.session.environment());
    EXPECT_EQ(second.status, 0);
    EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
    EXPECT_EQ(run.session.findWindows("quillaby", "Quillaby").size(), 1u) << "one panel";
    EXPECT_TRUE(eventually([&] { return run.is(openNotch); }, 20s))
        << "the second start's --show opens the first";
    EXPECT_FALSE(run.app->exited());

    AppRun elsewhere;
    ASSERT_TRUE(elsewhere.launch()) << "another display has a notch of its own";
}
