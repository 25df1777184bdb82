// The clipboard history in the staged application on a private X server: copies made by another
// program are recorded (secrets are not) and survive a restart, and a click on an entry pastes it
// into the window in front.
#include "DesktopSession.h"
#include "miniapps/clipboard/Clip.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::quillabyExecutable;
using testing_support::readText;
namespace fs = std::filesystem;

namespace {
const WindowGeometry collapsed{539, 0, 202, 24, true, true};
const WindowGeometry open{336, 0, 608, 262, true, true};

std::string besideThisProgram(const char* name) {
    return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

class ClipboardEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session.ok()) GTEST_SKIP() << "no Xvfb";
    }
    void launch() {
        app = session.start({quillabyExecutable().string()});
        ASSERT_TRUE(app->started());
        ASSERT_TRUE((panel = session.awaitPanel()).has_value()) << "the panel never appeared";
        ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s));
    }
    bool is(const WindowGeometry& expected) { return session.geometry(*panel) == expected; }

    // Another program copies; it keeps the clipboard until the next copy replaces it.
    void copy(std::vector<std::string> args) {
        args.insert(args.begin(), CLIP_OWNER);
        owners.push_back(session.start(args));
        ASSERT_TRUE(owners.back()->waitForLine("ready", 20s));
    }
    fs::path data() const { return session.home().path() / ".local/share/Quillaby"; }
    std::vector<Clip> history() const {
        if (!fs::exists(data() / "clipboard.json")) return {};
        return decodeClips(readText(data() / "clipboard.json")).value_or(std::vector<Clip>{});
    }
    bool historyHas(std::size_t count) {
        return eventually([&] { return history().size() == count; }, 20s);
    }

    DesktopSession session;
    std::unique_ptr<BackgroundProcess> app;
    std::optional<std::string> panel;
    std::vector<std::unique_ptr<BackgroundProcess>> owners;
};
} // namespace

TEST_F(ClipboardEndToEnd, CopiesInOtherApplicationsAreListedSecretsAreNotAndTheHistorySurvivesARestart) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const fs::path home = session.home().path();
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString((home / "picture.png").string()), "PNG"));
    testing_support::writeText(home / "a.txt", "a");
    testing_support::writeText(home / "b c.txt", "b");

    ASSERT_NO_FATAL_FAILURE(copy({"--text", "alpha words"}));
    ASSERT_TRUE(historyHas(1));
    ASSERT_NO_FATAL_FAILURE(copy({"--file-bytes", "image/png", (home / "picture.png").string()}));
    ASSERT_TRUE(historyHas(2));
    ASSERT_NO_FATAL_FAILURE(copy({"--files", (home / "a.txt").string(), (home / "b c.txt").string()}));
    ASSERT_TRUE(historyHas(3));
    ASSERT_NO_FATAL_FAILURE(copy({"--text", "hunter2", "--secret"}));
    EXPECT_TRUE(throughout([&] { return history().size() == 3; }, 2s));

    const auto clips = history();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0].kind, Clip::Kind::files);
    EXPECT_EQ(clips[0].text, (home / "a.txt").string() + "\n" + (home / "b c.txt").string());
    EXPECT_EQ(clips[1].kind, Clip::Kind::image);
    const QImage kept(QString::fromStdString((data() / "clips" / clips[1].imageFile).string()));
    EXPECT_EQ(kept.size(), QSize(12, 8));
    EXPECT_EQ(clips[2].kind, Clip::Kind::text);
    EXPECT_EQ(clips[2].text, "alpha words");
    EXPECT_EQ(readText(data() / "clipboard.json").find("hunter2"), std::string::npos);

    // After a restart the saved entries are still there: the next copy joins them.
    app.reset();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(copy({"--text", "after the restart"}));
    ASSERT_TRUE(historyHas(4));
    EXPECT_EQ(history()[0].text, "after the restart");
    EXPECT_EQ(history()[3].text, "alpha words");
}

TEST_F(ClipboardEndToEnd, AClickOnAnEntryPastesItIntoTheWindowInFront) {
    // The notch opens on the clipboard page, the last one used.
    fs::create_directories(session.home().path() / ".config/quillaby");
    testing_support::writeText(session.home().path() / ".config/quillaby/defaults.json",
                               R"({"lastTab": "clipboard"})");
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(copy({"--text", "pasted words"}));
    ASSERT_TRUE(historyHas(1));
    // The copying program goes, taking its copy with it: what arrives later comes from the notch.
    owners.clear();

    auto target = session.start({besideThisProgram("shell_paste_target"), "200", "400"});
    ASSERT_TRUE(target->waitForLine("focused", 20s));
    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
    // The page starts 26 points below the top of the panel and 26 in from the body's left (360);
    // below the header (as tall as its "Clear" button) and 8 points of spacing, the first row spans
    // about 60 to 88. The panel takes clicks only once its outline follows the open body, which may
    // come a moment after the window's frame on a loaded machine: click until the notch closes.
    EXPECT_TRUE(eventually(
        [&] {
            session.pointer({"mousemove", "450", "74"});
            session.pointer({"click", "1"});
            return eventually([&] { return is(collapsed); }, 5s);
        },
        30s));
    EXPECT_TRUE(target->waitForLine("text:pasted words", 20s));
}
