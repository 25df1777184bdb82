#include "media/WebPlayerSkip.h"
#include "core/ManualQueue.h"
#include "media/MusicWatcher.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

namespace {
// The desktop as the skip sees it: one browser ("chromium") with one window, a title, a focused
// element, and a record of the keys pressed.
struct FakeDesktop {
    bool trusted = true;
    int trustAsked = 0;
    bool running = true;
    std::optional<std::string> title = "Song name that is long - YouTube — Chromium";
    std::optional<std::string> role;
    std::vector<std::pair<std::uint64_t, std::uint16_t>> pressed;
    std::vector<std::string> windowsAskedFor;
};

class FakeBrowsers : public BrowserWindows {
public:
    explicit FakeBrowsers(std::shared_ptr<FakeDesktop> desktop) : d_(std::move(desktop)) {}
    std::optional<std::string> browser(const std::string& appId) const override {
        if (appId == "chromium") return "com.google.Chrome";
        return std::nullopt;
    }
    bool trusted() const override { return d_->trusted; }
    void askForTrust() override { ++d_->trustAsked; }
    std::optional<Window> window(const std::string& appId) override {
        d_->windowsAskedFor.push_back(appId);
        if (!d_->running) return std::nullopt;
        return Window{77, 4242};
    }
    std::optional<std::string> title(const Window&) override { return d_->title; }
    void focusedRole(const Window&, std::function<void(std::optional<std::string>)> done) override {
        // Answers later, on the main queue, as the real one does.
        MainQueue::shared().post([done, role = d_->role] { done(role); });
    }
    void pressWithShift(const Window& window, std::uint16_t key) override {
        d_->pressed.emplace_back(window.id, key);
    }

private:
    std::shared_ptr<FakeDesktop> d_;
};

NowPlaying track(std::string title, std::string bundle = "chromium") {
    return NowPlaying{std::move(title), "Artist", true, "Chromium", std::move(bundle)};
}

class WebPlayerSkipTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::install(queue);
        watcher = MusicWatcher::create(std::make_unique<FakeMute>(std::make_shared<FakeMuteState>()),
                                       std::make_unique<FakeLauncher>(opened));
        WebPlayerSkip::install(watcher, std::make_shared<FakeBrowsers>(desktop));
    }
    void TearDown() override { MainQueue::install(nullptr); }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<MusicWatcher> watcher;
};
} // namespace

TEST_F(WebPlayerSkipTest, PressesShiftNInTheBrowserWindowWhenTheTitleStaysThePlayedTrack) {
    watcher->now.set(track("Song name that is long"));
    watcher->next();
    queue->advance(0.69);
    EXPECT_TRUE(desktop->pressed.empty()) << "not before 0.7 s";
    queue->advance(0.02);
    queue->drain();
    ASSERT_EQ(desktop->pressed.size(), 1u);
    EXPECT_EQ(desktop->pressed[0], (std::pair<std::uint64_t, std::uint16_t>{77, WebPlayerSkip::keyN}));
    EXPECT_EQ(desktop->windowsAskedFor, std::vector<std::string>{"chromium"});
}

TEST_F(WebPlayerSkipTest, StopsWhenTheTrackChangedOrEnded) {
    for (const std::optional<NowPlaying>& later :
         {std::optional(track("Next song")), std::optional<NowPlaying>()}) {
        watcher->now.set(track("Song name that is long"));
        watcher->next();
        watcher->now.set(later);
        queue->advance(1);
    }
    EXPECT_TRUE(desktop->pressed.empty());
    EXPECT_TRUE(desktop->windowsAskedFor.empty());
}

TEST_F(WebPlayerSkipTest, SchedulesNothingForPlayersThatAreNoBrowser) {
    for (const std::optional<NowPlaying>& playing :
         {std::optional(track("Song", "org.gnome.Rhythmbox3")), std::optional<NowPlaying>()}) {
        watcher->now.set(playing);
        watcher->next();
    }
    EXPECT_EQ(queue->pendingTimers(), 0u);
}

TEST_F(WebPlayerSkipTest, WindowTitleMustNameYouTubeAndTheTrack) {
    struct Case {
        std::string window, track;
        bool matches;
    };
    const Case cases[] = {
        {"Song name that is long - YouTube", "Song name that is long", true},
        {"Song name th… - YouTube", "Song name that is long", true}, // the first 12 characters suffice
        {"Song name tha - YouTube", "Song name that is long", true},
        {"Song name t - YouTube", "Song name that is long", false},
        {"Song name that is long - Vimeo", "Song name that is long", false},
        {"Short - YouTube", "Short", true}, // shorter than 12: matched whole
        {"Shor - YouTube", "Short", false},
        {"song name that is long - YouTube", "Song name that is long", false}, // case-sensitive
        {"Song name that is long - youtube", "Song name that is long", false},
        {"Ünïcödé títlé wíth áccents - YouTube", "Ünïcödé títlé wíth áccents", true},
        {"Ünïcödé t - YouTube", "Ünïcödé títlé wíth áccents", false}, // characters, not bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebPlayerSkip::titleMatches(c.window, c.track), c.matches) << c.window << " / " << c.track;
}

TEST_F(WebPlayerSkipTest, EachFailingStepEndsItWithoutAKey) {
    struct Case {
        const char* what;
        std::function<void(FakeDesktop&)> arrange;
        int trustAsked;
    };
    const Case cases[] = {
        {"no trust", [](FakeDesktop& d) { d.trusted = false; }, 1},
        {"browser not running", [](FakeDesktop& d) { d.running = false; }, 0},
        {"no title", [](FakeDesktop& d) { d.title.reset(); }, 0},
        {"not a YouTube page", [](FakeDesktop& d) { d.title = "Song name that is long - Vimeo"; }, 0},
        {"typing in a text field", [](FakeDesktop& d) { d.role = "AXTextField"; }, 0},
        {"typing in a search field", [](FakeDesktop& d) { d.role = "AXSearchField"; }, 0},
        {"typing in a text area", [](FakeDesktop& d) { d.role = "AXTextArea"; }, 0},
        {"typing in a combo box", [](FakeDesktop& d) { d.role = "AXComboBox"; }, 0},
    };
    for (const auto& c : cases) {
        *desktop = FakeDesktop{};
        c.arrange(*desktop);
        watcher->now.set(track("Song name that is long"));
        watcher->next();
        queue->advance(1);
        queue->drain();
        EXPECT_TRUE(desktop->pressed.empty()) << c.what;
        EXPECT_EQ(desktop->trustAsked, c.trustAsked) << c.what;
    }
}

TEST_F(WebPlayerSkipTest, AFocusedElementThatIsNoTextFieldOrCannotBeReadDoesNotStopIt) {
    for (const std::optional<std::string>& role :
         {std::optional<std::string>("push button"), std::optional<std::string>()}) {
        *desktop = FakeDesktop{};
        desktop->role = role;
        watcher->now.set(track("Song name that is long"));
        watcher->next();
        queue->advance(1);
        queue->drain();
        EXPECT_EQ(desktop->pressed.size(), 1u) << role.value_or("(unreadable)");
    }
}

TEST_F(WebPlayerSkipTest, NothingHappensOnceTheWatcherIsGone) {
    watcher->now.set(track("Song name that is long"));
    watcher->next();
    watcher.reset();
    queue->advance(1);
    queue->drain();
    EXPECT_TRUE(desktop->windowsAskedFor.empty());
}
