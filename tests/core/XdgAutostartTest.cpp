#include "platform/XdgAutostart.h"
#include "support/TestSupport.h"

#include <chrono>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <thread>

using namespace testing_support;

namespace {
// A stand-in for the application: a script that leaves a mark when it runs.
fs::path standIn(const fs::path& folder, const fs::path& mark) {
    fs::create_directories(folder);
    const fs::path program = folder / "quillaby";
    // The mark path goes through quote, so the shell sees it as one word whatever it holds.
    writeText(program, "#!/bin/sh\necho started > " + quote(mark.string()) + "\n");
    // Owner execute permission lets the launcher run the script directly by its path.
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    return program;
}

bool waitFor(const fs::path& p) {
    // Polls up to 200 times at 50 ms, so a launched program has about ten seconds to leave its
    // mark before this returns false.
    for (int i = 0; i < 200 && !fs::exists(p); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(p);
}
} // namespace

class XdgAutostartTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path config = dir / "config";
    fs::path entry = config / "autostart" / "quillaby.desktop";
    XdgAutostart item{config, "/opt/Quillaby/bin/quillaby"};
};

TEST_F(XdgAutostartTest, EnablingWritesTheEntryAndDisablingRemovesIt) {
    EXPECT_FALSE(item.enabled()) << "no entry yet";
    EXPECT_EQ(item.entry(), entry);
    ASSERT_TRUE(item.enable());
    EXPECT_TRUE(item.enabled());
    const std::string text = readText(entry);
    // rfind from position 0 matches only at the very start, so the group header must be the first
    // line.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/Quillaby/bin/quillaby\"\n"), std::string::npos);
    // Only the entry: no temporary file is left beside it.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(config / "autostart"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"quillaby.desktop"});

    ASSERT_TRUE(item.disable());
    EXPECT_FALSE(item.enabled());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(item.disable()) << "nothing to remove is not a failure";
}

TEST_F(XdgAutostartTest, AnEntryThatSwitchesItselfOffCountsAsOff) {
    // Hidden=true or X-GNOME-Autostart-enabled=false in the [Desktop Entry] group turns the entry
    // off, with spaces round the equals sign allowed. The same keys in a comment or in another
    // group are ignored, and an empty file counts as on.
    struct Case {
        const char* text;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=quillaby\n", true},
        {"[Desktop Entry]\nExec=quillaby\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=quillaby\nHidden = true\n", false},
        {"[Desktop Entry]\nExec=quillaby\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=quillaby\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=quillaby\nX-GNOME-Autostart-enabled=true\n", true},
        // Keys of another group are not the entry's.
        {"[Desktop Entry]\nExec=quillaby\n[Desktop Action quit]\nHidden=true\n", true},
        {"# Hidden=true\n[Desktop Entry]\nExec=quillaby\n", true},
        {"", true},
    };
    // The same entry file is overwritten in each round, so each case is judged on its own text.
    for (const auto& c : cases) {
        fs::create_directories(entry.parent_path());
        writeText(entry, c.text);
        EXPECT_EQ(item.enabled(), c.enabled) << c.text;
    }
}

TEST_F(XdgAutostartTest, AHandWrittenEntryIsKeptUntilItIsSwitched) {
    fs::create_directories(entry.parent_path());
    writeText(config / "autostart" / "other.desktop", "[Desktop Entry]\nExec=other\n");
    const std::string mine = "[Desktop Entry]\nType=Application\nExec=quillaby --show\n"
                             "X-Custom=kept\n# my own notes\n";
    writeText(entry, mine);
    ASSERT_TRUE(item.enabled());
    // An entry that already reads as on is left as it is, custom keys and comments included.
    EXPECT_TRUE(item.enable()) << "already registered";
    EXPECT_EQ(readText(entry), mine) << "an enabled entry is not rewritten";

    // Hidden, it is replaced by ours when switched on.
    writeText(entry, mine + "Hidden=true\n");
    ASSERT_FALSE(item.enabled());
    // Once the entry reads as off, enable writes its own fresh entry, so the hand-written keys are
    // gone.
    ASSERT_TRUE(item.enable());
    EXPECT_TRUE(item.enabled());
    EXPECT_EQ(readText(entry).find("X-Custom"), std::string::npos);

    ASSERT_TRUE(item.disable());
    EXPECT_EQ(readText(config / "autostart" / "other.desktop"), "[Desktop Entry]\nExec=other\n")
        << "other entries are not touched";
}

TEST_F(XdgAutostartTest, AFolderThatCannotHoldTheEntryFailsAndStaysOff) {
    // The autostart folder is a file.
    fs::create_directories(config);
    writeText(config / "autostart", "not a folder");
    EXPECT_FALSE(item.enable());
    EXPECT_FALSE(item.enabled());
    // With no entry to remove, disable succeeds and leaves the file standing in the folder's place
    // untouched.
    EXPECT_TRUE(item.disable());
    EXPECT_EQ(readText(config / "autostart"), "not a folder");

    // A folder stands where the entry would go.
    fs::remove(config / "autostart");
    fs::create_directories(entry / "inside");
    EXPECT_FALSE(item.enable());
    EXPECT_FALSE(item.enabled());
    // A directory at the entry's path is not deleted, so disable reports failure.
    EXPECT_FALSE(item.disable());
    EXPECT_TRUE(fs::is_directory(entry / "inside")) << "never removed";
}

TEST_F(XdgAutostartTest, AFolderWithoutWriteAccessFailsAndStaysOff) {
    fs::create_directories(entry.parent_path());
    LockedFolder locked(entry.parent_path());
    // Where the folder cannot be made read-only, no write would fail, so the test is skipped.
    if (!locked.locked()) GTEST_SKIP() << "folders cannot be locked here";
    EXPECT_FALSE(item.enable());
    EXPECT_FALSE(item.enabled());
    EXPECT_TRUE(fs::is_empty(entry.parent_path())) << "no temporary file is left";
}

TEST_F(XdgAutostartTest, ARelativeOrUnknownProgramIsNotRegistered) {
    XdgAutostart unknown(config, "");
    EXPECT_FALSE(unknown.enable());
    XdgAutostart relative(config, "bin/quillaby");
    EXPECT_FALSE(relative.enable());
    EXPECT_FALSE(fs::exists(entry));
}

// The session reads the entry with GLib's desktop-entry rules; a program in a folder whose name holds
// spaces, quotes, a backslash, a dollar and a back quote must still start.
TEST_F(XdgAutostartTest, TheSessionStartsTheProgramFromTheEntry) {
    const fs::path mark = dir / "started";
    const fs::path program = standIn(dir / "My Apps" / "it's \"odd\" $HOME `x` back\\slash", mark);
    XdgAutostart odd(config, program);
    ASSERT_TRUE(odd.enable());

    // GLib parses the written entry; null means it rejected the file, and the entry's text is
    // printed to show why.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(odd.entry().c_str());
    ASSERT_NE(info, nullptr) << readText(odd.entry());
    GError* error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    g_object_unref(info);
    ASSERT_TRUE(launched) << (error ? error->message : "");
    // The launch returns once the process is spawned, so the script's mark has to be waited for.
    EXPECT_TRUE(waitFor(mark));
}

// Each result is the path in double quotes, with a backslash before any quote, dollar, back quote
// or backslash, and each percent sign doubled. The raw strings show that this backslash is itself
// doubled, because desktop-entry string values are unescaped once before Exec is split. A newline
// becomes a backslash followed by n.
TEST(DesktopExecArgument, QuotesAndEscapesAsTheFormatAsks) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"/usr/bin/quillaby", R"("/usr/bin/quillaby")"},
        {"/a b/q", R"("/a b/q")"},
        {"/a\"b", R"("/a\\"b")"},
        {"/a$b`c", R"("/a\\$b\\`c")"},
        {"/a\\b", R"("/a\\\\b")"},
        {"/100%", R"("/100%%")"},
        {"/a\nb", R"("/a\nb")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopExecArgument(c.in), c.out) << c.in;
}
