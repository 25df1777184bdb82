#include "DesktopEntries.h"
#include "Harness.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace tunebridge;
using adapter_harness::Child;
using testing_support::TempDir;
using testing_support::writeText;

namespace {

// A process that waits until the test ends it.
Child sleeper(const std::vector<std::string>& env) {
    return Child({"/usr/bin/sleep", "60"}, env);
}

// The same, started through a shell that puts its own pid in GIO_LAUNCHED_DESKTOP_FILE_PID, as a
// launcher does.
Child launchedSleeper(const std::vector<std::string>& env) {
    return Child({"/bin/sh", "-c", "GIO_LAUNCHED_DESKTOP_FILE_PID=$$ exec /usr/bin/sleep 60"}, env);
}

// The variable is in the environment only once the shell has become sleep.
void waitForExec(const Child& child) {
    for (int i = 0; i < 500 && DesktopEntries::processName(child.pid()) != "sleep"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

TEST(DesktopEntries, FindsEntriesAndTheirNameInTheUsersLanguage) {
    TempDir dir;
    std::filesystem::create_directories(dir / "first");
    std::filesystem::create_directories(dir / "second");
    writeText(dir / "second/org.example.Player.desktop",
              "[Desktop Entry]\nType=Application\nName=Player\nName[de]=Spieler\nName[pt_BR]=Tocador\n"
              "Exec=player %U\n[Desktop Action new]\nName=Not this\n");
    writeText(dir / "first/bare.desktop", "[Desktop Entry]\nType=Application\nExec=bare\n");
    DesktopEntries entries({dir / "first", dir / "second"});

    EXPECT_EQ(entries.find("org.example.Player"), dir / "second/org.example.Player.desktop");
    EXPECT_EQ(entries.find("missing"), std::nullopt);
    EXPECT_EQ(entries.find("../second/org.example.Player"), std::nullopt);
    EXPECT_EQ(entries.displayName("bare"), "");

    struct Case {
        const char* lang;
        const char* name;
    } cases[] = {
        {"C", "Player"}, {"de_DE.UTF-8", "Spieler"}, {"pt_BR.UTF-8", "Tocador"}, {"pt_PT.UTF-8", "Player"}};
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(entries.displayName("org.example.Player"), c.name);
    }
}

TEST(DesktopEntries, AProcessLaunchedFromAnEntryBelongsToIt) {
    TempDir dir;
    std::filesystem::create_directories(dir / "apps/vendor");
    writeText(dir / "apps/vendor/tool.desktop", "[Desktop Entry]\nName=Tool\nExec=tool\n");
    DesktopEntries entries({dir / "apps"});
    std::string launched = "GIO_LAUNCHED_DESKTOP_FILE=" + (dir / "apps/vendor/tool.desktop").string();

    Child own = launchedSleeper({launched});
    waitForExec(own);
    EXPECT_EQ(entries.idForProcess(own.pid()), "vendor-tool");
    // An inherited variable names the launcher's process, not this one.
    Child inherited = sleeper({launched, "GIO_LAUNCHED_DESKTOP_FILE_PID=1"});
    EXPECT_EQ(entries.idForProcess(inherited.pid()), std::nullopt);
    own.kill();
    inherited.kill();
}

TEST(DesktopEntries, AProcessBelongsToTheEntryThatRunsItsExecutable) {
    TempDir dir;
    std::filesystem::create_directories(dir / "named");
    std::filesystem::create_directories(dir / "byexec");
    writeText(dir / "byexec/org.example.Timer.desktop",
              "[Desktop Entry]\nName=Timer\nExec=env LANG=C /usr/bin/sleep --quiet %u\n");
    writeText(dir / "byexec/hidden.desktop", "[Desktop Entry]\nHidden=true\nExec=sleep\n");
    Child child = sleeper({});

    EXPECT_EQ(DesktopEntries({dir / "byexec"}).idForProcess(child.pid()), "org.example.Timer");
    writeText(dir / "named/sleep.desktop", "[Desktop Entry]\nName=Sleep\nExec=other\n");
    EXPECT_EQ(DesktopEntries({dir / "named", dir / "byexec"}).idForProcess(child.pid()), "sleep");
    EXPECT_EQ(DesktopEntries({dir / "nothing"}).idForProcess(child.pid()), std::nullopt);
    EXPECT_EQ(DesktopEntries::processName(child.pid()), "sleep");
    EXPECT_EQ(DesktopEntries({dir / "byexec"}).idForProcess(0), std::nullopt);
    child.kill();
}
