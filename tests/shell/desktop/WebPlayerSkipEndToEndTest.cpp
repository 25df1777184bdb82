// The web-player skip against real windows: a browser stand-in (a plain X client whose desktop entry
// is "chromium") under a window manager on a private X server, and the music watcher's next button.
#include "DesktopSession.h"
#include "core/ManualQueue.h"
#include "media/MusicWatcher.h"
#include "media/WebPlayerSkip.h"
#include "platform/X11BrowserWindows.h"
#include "platform/XTestKeyboard.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
std::string besideThisProgram(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

class NoMute : public OutputMute {
public:
    void read(Answer muted) override { muted(false); }
    void set(bool, Answer done) override { done(false); }
};
class NoLauncher : public AppLauncher {
public:
    void open(const std::string&) override {}
};

// The real browser windows, telling the test when the focused element's answer, read on another
// thread, has been handled (and the key, if any, sent).
class AnswerWatchingBrowsers : public BrowserWindows {
public:
    explicit AnswerWatchingBrowsers(std::shared_ptr<BrowserWindows> real) : real_(std::move(real)) {}
    std::optional<std::string> browser(const std::string& appId) const override {
        return real_->browser(appId);
    }
    bool trusted() const override { return real_->trusted(); }
    void askForTrust() override { real_->askForTrust(); }
    std::optional<Window> window(const std::string& appId) override { return real_->window(appId); }
    std::optional<std::string> title(const Window& window) override { return real_->title(window); }
    void focusedRole(const Window& window, std::function<void(std::optional<std::string>)> done) override {
        asked = true;
        real_->focusedRole(window, [this, done = std::move(done)](std::optional<std::string> role) {
            done(std::move(role));
            answered = true;
        });
    }
    void pressWithShift(const Window& window, std::uint16_t keyCode) override {
        real_->pressWithShift(window, keyCode);
    }
    bool asked = false, answered = false;

private:
    std::shared_ptr<BrowserWindows> real_;
};

class WebPlayerSkipEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session.ok()) GTEST_SKIP() << "no Xvfb";
        const auto apps = session.home().path() / ".local/share/applications";
        std::filesystem::create_directories(apps);
        std::ofstream(apps / "chromium.desktop") << "[Desktop Entry]\nType=Application\nName=Chromium\nExec="
                                                 << besideThisProgram("shell_key_window") << " %U\n";
        windowManager = session.start({"openbox", "--sm-disable"});
        display.emplace("DISPLAY", session.display());
        dataHome.emplace("XDG_DATA_HOME", (session.home().path() / ".local/share").string());
        MainQueue::install(queue);
    }
    void TearDown() override { MainQueue::install(nullptr); }

    std::unique_ptr<BackgroundProcess> window(const std::string& title) {
        auto w = session.start({besideThisProgram("shell_key_window"), title});
        EXPECT_TRUE(w->waitForLine("ready", 20s));
        return w;
    }
    // Gives the keyboard to the window whose title holds `name`.
    void focus(const std::string& name) {
        session.pointer({"search", "--name", name, "windowactivate"});
        ASSERT_TRUE(eventually(
            [&] {
                return session.run({"xdotool", "getwindowfocus", "getwindowname"}).out.find(name) !=
                       std::string::npos;
            },
            10s));
    }
    // Presses next on a watcher whose track came from "chromium", lets the 0.7 s pass and runs the
    // queue until the skip has decided.
    void pressNext(const std::string& track) {
        auto watcher = MusicWatcher::create(std::make_unique<NoMute>(), std::make_unique<NoLauncher>());
        auto watching = std::make_shared<AnswerWatchingBrowsers>(browsers());
        WebPlayerSkip::install(watcher, watching);
        watcher->now.set(NowPlaying{track, "Artist", true, "Chromium", "chromium"});
        watcher->next();
        queue->advance(WebPlayerSkip::delay);
        // The focused element is asked for on another thread; its answer comes back to the queue.
        EXPECT_TRUE(queue->waitUntil([&] { return !watching->asked || watching->answered; }, 20s))
            << "the focused element's role never came back";
    }
    static std::shared_ptr<X11BrowserWindows> browsers() {
        return std::make_shared<X11BrowserWindows>(std::make_shared<XTestKeyboard>());
    }
    static long count(const std::vector<std::string>& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    }

    DesktopSession session;
    std::unique_ptr<BackgroundProcess> windowManager;
    // DISPLAY and XDG_DATA_HOME of this process point at the session while a test runs.
    std::optional<testing_support::ScopedVariable> display, dataHome;
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
};
} // namespace

TEST_F(WebPlayerSkipEndToEnd, TheFocusedBrowserWindowReceivesExactlyOneShiftN) {
    auto browser = window("Song name that is long - YouTube — Chromium");
    ASSERT_TRUE(eventually([&] { return browsers()->window("chromium").has_value(); }, 10s));
    focus("YouTube");
    pressNext("Song name that is long");
    browser->waitForLine("key n shift=1 sent=0", 10s);
    const auto lines = browser->lines(500ms);
    EXPECT_EQ(count(lines, "key n shift=1 sent=0"), 1) << testing::PrintToString(lines);
    EXPECT_EQ(count(lines, "key n shift=1 sent=1") + count(lines, "key n shift=0 sent=0"), 0);
}

TEST_F(WebPlayerSkipEndToEnd, ABrowserWindowWithoutTheFocusGetsTheKeyAndNoOtherWindowDoes) {
    auto browser = window("Song name that is long - YouTube — Chromium");
    ASSERT_TRUE(eventually([&] { return browsers()->window("chromium").has_value(); }, 10s));
    // Another program's window opens later and takes the focus. It is a copy of the same client, so
    // that its process belongs to no browser's desktop entry.
    const auto editor = session.home().path() / "text_editor";
    std::filesystem::copy_file(besideThisProgram("shell_key_window"), editor);
    auto other = session.start({editor.string(), "Text editor"});
    ASSERT_TRUE(other->waitForLine("ready", 20s));
    focus("Text editor");
    pressNext("Song name that is long");
    browser->waitForLine("key n shift=1 sent=1", 10s);
    const auto browserLines = browser->lines(500ms);
    EXPECT_EQ(count(browserLines, "key n shift=1 sent=1"), 1) << testing::PrintToString(browserLines);
    const auto otherLines = other->lines(100ms);
    EXPECT_EQ(std::count_if(otherLines.begin(), otherLines.end(),
                            [](const std::string& l) { return l.rfind("key ", 0) == 0; }),
              0)
        << testing::PrintToString(otherLines);
}

TEST_F(WebPlayerSkipEndToEnd, NoKeyWhenTheBrowserShowsAnotherPage) {
    auto browser = window("Song name that is long - Vimeo — Chromium");
    ASSERT_TRUE(eventually([&] { return browsers()->window("chromium").has_value(); }, 10s));
    pressNext("Song name that is long");
    const auto lines = browser->lines(500ms);
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("key ", 0) == 0;
    })) << testing::PrintToString(lines);
}
