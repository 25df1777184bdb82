#include "platform/DesktopEntryIds.h"

#include "support/TestSupport.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using testing_support::writeText;

namespace {
// GIO reads the folders from the environment once per process, so every entry a test uses is
// written before its first question.
class DesktopEntryIdsTest : public ::testing::Test {
protected:
    void entry(const std::string& relative, const std::string& keys) {
        const auto file = dir / "data/applications" / relative;
        std::filesystem::create_directories(file.parent_path());
        writeText(file, "[Desktop Entry]\nType=Application\n" + keys);
    }
    // `sleep 60` through a shell that becomes it, with the given environment added; waits for the exec.
    pid_t sleeper(const std::string& shellPrefix = "") {
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", (shellPrefix + "exec /usr/bin/sleep 60").c_str(), nullptr);
            _exit(127);
        }
        children.push_back(pid);
        for (int i = 0; i < 500; ++i) {
            std::error_code error;
            if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename() ==
                "sleep")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pid;
    }
    void TearDown() override {
        for (pid_t pid : children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    testing_support::TempDir dir;
    testing_support::ScopedVariable home{"XDG_DATA_HOME", (dir / "data").string()};
    testing_support::ScopedVariable system{"XDG_DATA_DIRS", (dir / "system").string()};
    std::vector<pid_t> children;
};
} // namespace

TEST_F(DesktopEntryIdsTest, FindsEntriesAndTheirNameInTheUsersLanguage) {
    entry("org.example.Player.desktop", "Name=Player\nName[de]=Spieler\nExec=sh %U\n");
    testing_support::ScopedVariable all{"LC_ALL", ""}, messages{"LC_MESSAGES", ""}, language{"LANGUAGE", ""};
    testing_support::ScopedVariable lang{"LANG", "de_DE.UTF-8"};

    EXPECT_TRUE(desktop_entries::installed("org.example.Player"));
    EXPECT_EQ(desktop_entries::displayName("org.example.Player"), "Spieler");
    for (const char* id : {"missing", "", "../applications/org.example.Player", "."}) {
        EXPECT_FALSE(desktop_entries::installed(id)) << id;
        EXPECT_EQ(desktop_entries::displayName(id), "") << id;
    }
}

TEST_F(DesktopEntryIdsTest, AProcessBelongsToTheEntryItWasLaunchedFromOrThatRunsItsExecutable) {
    entry("vendor/tool.desktop", "Name=Tool\nExec=sh\n");
    entry("org.example.Timer.desktop", "Name=Timer\nExec=env LANG=C /usr/bin/sleep --quiet %u\n");
    const std::string launched =
        "GIO_LAUNCHED_DESKTOP_FILE=" + (dir / "data/applications/vendor/tool.desktop").string();

    // A launcher names the entry and the pid it started; in a subfolder the id joins the folders with '-'.
    EXPECT_EQ(desktop_entries::idForProcess(sleeper(launched + " GIO_LAUNCHED_DESKTOP_FILE_PID=$$ ")),
              "vendor-tool");
    // An inherited variable names the launcher's process, not this one: the command decides.
    EXPECT_EQ(desktop_entries::idForProcess(sleeper(launched + " GIO_LAUNCHED_DESKTOP_FILE_PID=1 ")),
              "org.example.Timer");
    EXPECT_EQ(desktop_entries::idForProcess(0), std::nullopt);
}

TEST_F(DesktopEntryIdsTest, AnEntryNamedAfterTheExecutableComesFirst) {
    entry("org.example.Timer.desktop", "Name=Timer\nExec=/usr/bin/sleep\n");
    entry("sleep.desktop", "Name=Sleep\nExec=sh\n");
    EXPECT_EQ(desktop_entries::idForProcess(sleeper()), "sleep");
}

TEST_F(DesktopEntryIdsTest, AProcessNoEntryRunsBelongsToNone) {
    entry("other.desktop", "Name=Other\nExec=sh\n");
    entry("hidden.desktop", "Hidden=true\nExec=sleep\n");
    EXPECT_EQ(desktop_entries::idForProcess(sleeper()), std::nullopt);
}
