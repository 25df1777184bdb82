/*
 * Checks TextCapture, which closes the capture page at once and then hands off to the Scrivlet
 * application. It does this either by a distributed notification or by a keyboard shortcut,
 * depending on the version read from Scrivlet's entry. The fakes record launches, notifications
 * and keystrokes instead of making them, and notifications are stamped with the manual queue's
 * time, so delays are checked by advancing the queue. fresh() builds a new model already open on
 * the capture page plus new fakes, and it is rerun before each table case.
 */
#include "shell/TextCapture.h"
#include "ModelFixture.h"
#include "ShellFakes.h"
#include "miniapps/capture/Scrivlet.h"

#include <map>

namespace {
// The only entry path the fake answers values for; install() registers Scrivlet's id under it.
const std::filesystem::path entry = "/usr/share/applications/local.scrivlet.app.desktop";

// The installed applications as the test sets them; starts are noted, not made.
class FakeApplications : public Applications {
public:
    std::map<std::string, std::filesystem::path> installed;
    std::map<std::string, std::string> values; // of Scrivlet's entry
    bool running = false;
    std::vector<std::filesystem::path> opened;

    // An id missing from `installed` reads as not installed.
    std::optional<std::filesystem::path> pathForApplication(const std::string& id) override {
        auto it = installed.find(id);
        if (it == installed.end()) return std::nullopt;
        return it->second;
    }
    // Both the app path and the key must match; any other app gets nothing, even for a known key.
    std::optional<std::string> value(const std::filesystem::path& app, const std::string& key) override {
        auto it = values.find(key);
        if (app != entry || it == values.end()) return std::nullopt;
        return it->second;
    }
    bool isRunning(const std::filesystem::path&) override { return running; }
    void open(const std::filesystem::path& app) override { opened.push_back(app); }
};

class FakeNotifications : public DistributedNotifications {
public:
    std::vector<std::pair<double, std::string>> posted; // with the time they were posted
    // The fixture sets this to the manual queue's clock, so each post is stamped with virtual
    // time.
    std::function<double()> clock;
    void post(const std::string& name) override { posted.push_back({clock(), name}); }
};
} // namespace

class TextCaptureTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        fresh();
    }
    // A new model, open on the capture page, and new services.
    void fresh() {
        model = makeModel();
        applications = std::make_shared<FakeApplications>();
        keyboard = std::make_shared<FakeKeyboard>();
        notifications = std::make_shared<FakeNotifications>();
        notifications->clock = [this] { return queue->now(); };
        // The page is opened without animation and then settled for one second, so the capture
        // starts from a steady open notch.
        withAnimation(std::nullopt, [&] { model->expand(NotchMode::app(AppID::capture)); });
        queue->advance(1);
    }
    TextCapture capture() { return TextCapture(model, applications, keyboard, notifications); }
    void install(std::optional<std::string> version) {
        applications->installed[scrivlet::id] = entry;
        // With no version the key stays absent, which the table's "no version" case relies on.
        if (version) applications->values[scrivlet::versionKey] = *version;
    }

    std::shared_ptr<NotchModel> model;
    std::shared_ptr<FakeApplications> applications;
    std::shared_ptr<FakeKeyboard> keyboard;
    std::shared_ptr<FakeNotifications> notifications;
};

// A whole version of 9 or more notifies: after 0.35 s when Scrivlet runs, and after 2.0 s when it
// has to be launched first. Version 8, "1.2", a missing version, trailing text or an overflowing
// number all fall back to the shortcut, without a launch.
TEST_F(TextCaptureTest, TheBundleVersionChoosesTheNotificationOrTheShortcut) {
    struct Case {
        const char* name;
        std::optional<std::string> version;
        bool running;
        bool launched;
        std::optional<double> notifiedAt; // seconds after the request
        bool shortcut;
    } cases[] = {
        {"12, not running", "12", false, true, 2.0, false},
        {"12, running", "12", true, false, 0.35, false},
        {"9, running", "9", true, false, 0.35, false},
        {"8, not running", "8", false, false, std::nullopt, true},
        {"1.2", "1.2", false, false, std::nullopt, true},
        {"no version", std::nullopt, true, false, std::nullopt, true},
        {"garbage after digits", "12b", false, false, std::nullopt, true},
        {"too large", "99999999999999999999", false, false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        fresh();
        install(c.version);
        applications->running = c.running;
        const double start = queue->now();
        auto handOff = capture();
        handOff.capture();
        EXPECT_FALSE(model->expanded()) << c.name << ": the notch closes at once";
        // At 0.34 s, just under the shortest delay, neither a notification nor a keystroke may
        // have gone out.
        queue->advance(0.34);
        EXPECT_TRUE(notifications->posted.empty() && keyboard->posted.empty()) << c.name << ": nothing yet";
        // 0.34 + 3 = 3.34 s in all, which covers the 2.0 s launch path.
        queue->advance(3);
        EXPECT_EQ(applications->opened,
                  c.launched ? std::vector{entry} : std::vector<std::filesystem::path>{})
            << c.name;
        if (c.notifiedAt) {
            ASSERT_EQ(notifications->posted.size(), 1u) << c.name;
            // Times are measured from `start`, taken just before the TextCapture is made.
            EXPECT_NEAR(notifications->posted[0].first - start, *c.notifiedAt, 1e-9) << c.name;
            EXPECT_EQ(notifications->posted[0].second, "local.scrivlet.capture") << c.name;
        } else {
            EXPECT_TRUE(notifications->posted.empty()) << c.name;
        }
        if (c.shortcut) {
            ASSERT_EQ(keyboard->posted.size(), 1u) << c.name;
            // The shortcut is control+shift+2.
            EXPECT_EQ(keyboard->posted[0], (KeyStroke{"2", KeyStroke::control | KeyStroke::shift})) << c.name;
        } else {
            EXPECT_TRUE(keyboard->posted.empty()) << c.name;
        }
    }
}

// Bounds the shortcut delay: nothing at 0.349 s, and one keystroke at 0.351 s.
TEST_F(TextCaptureTest, TheShortcutIsPostedAfterThreeHundredAndFiftyMilliseconds) {
    install("8");
    auto handOff = capture();
    handOff.capture();
    queue->advance(0.349);
    EXPECT_TRUE(keyboard->posted.empty());
    queue->advance(0.002);
    EXPECT_EQ(keyboard->posted.size(), 1u);
}

TEST_F(TextCaptureTest, NotInstalledNothingHappensAndTheNotchStaysOpen) {
    // Another app is installed but Scrivlet is not: the notch stays open and nothing is posted or
    // opened.
    applications->installed["other.app"] = "/elsewhere.desktop";
    auto handOff = capture();
    handOff.capture();
    queue->advance(5);
    EXPECT_TRUE(model->expanded());
    EXPECT_TRUE(notifications->posted.empty());
    EXPECT_TRUE(keyboard->posted.empty());
    EXPECT_TRUE(applications->opened.empty());
}

TEST_F(TextCaptureTest, WithoutLeaveToTypeTheShortcutIsNotPostedButTheNotchCloses) {
    // Version 3 takes the shortcut path; with typing not allowed no keystroke goes out, but the
    // notch still closes.
    install("3");
    keyboard->allowed = false;
    auto handOff = capture();
    handOff.capture();
    queue->advance(5);
    EXPECT_FALSE(model->expanded());
    EXPECT_TRUE(keyboard->posted.empty());
}

// The TextCapture is destroyed, and the test's last reference to the notifications fake is
// dropped, before the delay runs out. The delayed work must not post to it, and the expired weak
// pointer shows that nothing else kept it alive.
TEST_F(TextCaptureTest, AServiceThatIsGoneBeforeTheDelayReceivesNothing) {
    install("12");
    applications->running = true;
    {
        auto handOff = capture();
        handOff.capture();
    }
    std::weak_ptr<FakeNotifications> weak = notifications;
    notifications.reset();
    queue->advance(1); // must not touch the notifications service that is gone
    EXPECT_TRUE(weak.expired());
}

// A version is a whole decimal number with at most one sign and any leading zeros. Spaces, a
// decimal point, a hex prefix, a doubled sign or a value beyond long long's range give no version.
TEST(ScrivletVersion, OnlyWholeDecimalNumbersAreVersions) {
    struct Case {
        std::optional<std::string> text;
        std::optional<long long> version;
    } cases[] = {
        {"12", 12},
        {"+12", 12},
        {"-3", -3},
        {"007", 7},
        {"1.2", std::nullopt},
        {"", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"+-1", std::nullopt},
        {"0x10", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scrivlet::bundleVersion(c.text), c.version) << (c.text ? *c.text : "(none)");
}
