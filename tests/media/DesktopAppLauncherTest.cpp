#include "platform/DesktopAppLauncher.h"
#include "adapter/Harness.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace testing_support;

// GIO reads the data folders once per process, so this is the only test here that starts anything.
TEST(DesktopAppLauncher, StartsAnApplicationFromItsDesktopEntry) {
    TempDir dir;
    fs::create_directories(dir / "data" / "applications");
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir / "none").c_str(), 1);
    const fs::path started = dir / "started";
    // The field code must not bring anything in: no files are passed.
    writeText(dir / "data" / "applications" / "org.example.Player.desktop",
              "[Desktop Entry]\nType=Application\nName=Player\nExec=/usr/bin/touch " + started.string() +
                  " %U\n");

    EXPECT_FALSE(DesktopAppLauncher::openNow(""));
    EXPECT_FALSE(DesktopAppLauncher::openNow("org.example.Missing"));
    EXPECT_FALSE(DesktopAppLauncher::openNow("../data/applications/org.example.Player"));

    auto startedWithin = [&](int tenths) {
        for (int i = 0; i < tenths * 10; ++i) {
            if (fs::exists(started)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    DesktopAppLauncher launcher;
    launcher.open("org.example.Player");
    EXPECT_TRUE(startedWithin(200));
    fs::remove(started);
    EXPECT_TRUE(DesktopAppLauncher::openNow("org.example.Player.desktop")) << "the id with its suffix too";
    // Waited for, so that this start cannot be taken for one of those below.
    EXPECT_TRUE(startedWithin(200));

    // A running player of that id that can raise its window is raised, not started a second time;
    // one that cannot is started from its entry.
    adapter_harness::SessionBus bus;
    const std::string address = bus.environment().substr(bus.environment().find('=') + 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    for (bool canRaise : {true, false}) {
        fs::remove(started);
        std::vector<std::string> args = {"--name", "player", "--desktop-entry", "org.example.Player"};
        if (canRaise) args.push_back("--can-raise");
        adapter_harness::FakePlayer player(bus, args);
        EXPECT_TRUE(DesktopAppLauncher::openNow("org.example.Player"));
        EXPECT_EQ(player.callsWithin(0.3),
                  canRaise ? std::vector<std::string>{"Raise"} : std::vector<std::string>{})
            << canRaise;
        EXPECT_EQ(startedWithin(30), !canRaise) << canRaise;
        player.quit();
    }
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
