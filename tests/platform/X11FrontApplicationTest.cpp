/*
 * Tests X11FrontApplication by playing the window manager on a private X server. SetUp opens a
 * separate Xlib connection and writes desktop entries into a temporary data directory named by
 * XDG_DATA_HOME. activate makes a window carrying a chosen GTK application id, WM_CLASS and
 * process id, and names it the active window on the root. The test then expects front() to name
 * the matching desktop entry; the cases cover a GTK id, a WM_CLASS class, the process id alone,
 * and a class that has no entry.
 */
#include "platform/X11FrontApplication.h"
#include "shell/desktop/DesktopSession.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>
// Xlib's macros come after the test framework.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using testing_support::writeText;

namespace {
// The test plays the window manager: it makes windows with the properties applications set and names
// one of them the active window.
class FrontApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok());
        // A connection of the test's own, separate from the one X11FrontApplication opens on the
        // same display.
        display = XOpenDisplay(session.display().c_str());
        ASSERT_TRUE(display);
        for (auto [id, name] : {std::pair{"org.gnome.TextEditor", "Text Editor"},
                                {"firefox-esr", "Firefox ESR"},
                                {"platform_tests", "Test Program"}})
            desktopEntry(id, name);
    }
    // If SetUp failed before the display opened, there is nothing to close.
    void TearDown() override {
        if (display) XCloseDisplay(display);
    }
    // An entry for `id` whose program is installed: GIO passes over entries whose program is not.
    void desktopEntry(const std::string& id, const std::string& name) {
        // Entries go under the directory that XDG_DATA_HOME names.
        std::filesystem::create_directories(dir / "data/applications");
        writeText(dir / "data/applications" / (id + ".desktop"),
                  "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n");
    }
    // A window with these properties (an empty value leaves the property out), made active.
    void activate(const std::string& gtkId, const std::string& instance, const std::string& klass, long pid) {
        // A 10 × 10 window that is never mapped.
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        if (!gtkId.empty())
            XChangeProperty(display, w, XInternAtom(display, "_GTK_APPLICATION_ID", False),
                            XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(gtkId.data()), int(gtkId.size()));
        if (!klass.empty()) {
            // WM_CLASS holds the instance and then the class, each ending in NUL; for example,
            // "Navigator", NUL, "firefox-esr", NUL.
            const std::string both = instance + '\0' + klass + '\0';
            XChangeProperty(display, w, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(both.data()), int(both.size()));
        }
        // Xlib takes format-32 property data as an array of long, so the address of the long pid
        // is passed with a count of 1.
        if (pid)
            XChangeProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        // The active window is stored as a one-element format-32 property on the root window.
        XChangeProperty(display, DefaultRootWindow(display),
                        XInternAtom(display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&w), 1);
        // Waits until the server has applied the properties, so the next front() call, made over
        // another connection, already sees them.
        XSync(display, False);
    }

    DesktopSession session;
    testing_support::TempDir dir;
    // The ScopedVariable members are declared after dir, so the variables point into it while the
    // test runs.
    testing_support::ScopedVariable home{"XDG_DATA_HOME", (dir / "data").string()};
    // Nothing is ever written under the system directory, so only the entries written by the test
    // can be found.
    testing_support::ScopedVariable system{"XDG_DATA_DIRS", (dir / "system").string()};
    Display* display = nullptr;
};
} // namespace

TEST_F(FrontApplicationTest, NamesTheActiveWindowsApplicationByItsDesktopEntry) {
    struct Case {
        std::string gtkId, instance, klass;
        long pid;
        std::optional<RunningApplication> expected;
    } cases[] = {
        {"org.gnome.TextEditor", "gnome-text-editor", "Gnome-text-editor", 0,
         RunningApplication{"org.gnome.TextEditor", "Text Editor"}},
        {"", "Navigator", "firefox-esr", 0, RunningApplication{"firefox-esr", "Firefox ESR"}},
        {"", "", "", long(getpid()), RunningApplication{"platform_tests", "Test Program"}},
        {"", "unknown", "Unknown", 0, RunningApplication{"Unknown", ""}},
    };
    // Created after SetUp, while nothing has named an active window yet.
    X11FrontApplication front(session.display());
    EXPECT_EQ(front.front(), std::nullopt) << "no window is active yet";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.klass + c.gtkId);
        activate(c.gtkId, c.instance, c.klass, c.pid);
        EXPECT_EQ(front.front(), c.expected);
    }
}
