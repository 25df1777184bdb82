#include "media/DesktopAppLauncher.h"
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

    DesktopAppLauncher launcher;
    launcher.open("org.example.Player");
    bool seen = false;
    for (int i = 0; i < 2000 && !seen; ++i) {
        seen = fs::exists(started);
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(DesktopAppLauncher::openNow("org.example.Player.desktop")) << "the id with its suffix too";
}
