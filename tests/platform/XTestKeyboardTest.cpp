/*
 * Tests XTestKeyboard on a private X server: FocusedWindow opens its own connection, maps a
 * window, gives it the keyboard focus and records every key press and release. A posted stroke
 * must arrive as its modifiers pressed, then the key pressed and released, then the modifiers
 * released in reverse order, with each event's modifier mask showing what was held just before it.
 * A key the layout lacks must post nothing, and with no server at DISPLAY the keyboard cannot
 * post.
 */
#include "platform/XTestKeyboard.h"
#include "shell/desktop/DesktopSession.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
// Xlib's macros (None, Bool, Status) come after the test framework, which uses those names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// What a focused window saw of one key event.
struct Seen {
    bool press = false;
    std::string key;
    unsigned state = 0; // the modifier mask while the key went down or up
    // The defaulted comparison lets whole vectors of events be compared in a single EXPECT_EQ.
    bool operator==(const Seen&) const = default;
};

// A mapped window on a private display that has the keyboard focus and notes every key event.
class FocusedWindow {
public:
    explicit FocusedWindow(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        // ok() reports a failed connection; no window is made.
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 100, 100, 0, 0, 0);
        XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(display_, window_);
        // Blocks until MapNotify arrives, because focus can only be given to a window that is
        // viewable.
        for (XEvent e; XWindowEvent(display_, window_, StructureNotifyMask, &e), e.type != MapNotify;) {
        }
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }
    ~FocusedWindow() {
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }

    // The key events that arrive within `wait`, stopping early once `count` are in.
    std::vector<Seen> keys(size_t count, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        std::vector<Seen> seen;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        // Ends when count events are in or the deadline passes, whichever comes first.
        while (seen.size() < count && std::chrono::steady_clock::now() < deadline) {
            // XPending does not block, so with nothing queued the loop sleeps 10 ms and rechecks,
            // which keeps the deadline honoured.
            if (!XPending(display_)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type != KeyPress && e.type != KeyRelease) continue;
            // Index 0 takes the unshifted keysym, so Shift with n still reads "n".
            const KeySym sym = XLookupKeysym(&e.xkey, 0);
            // state is the modifier mask from just before the event: the press of Control_L
            // carries 0, and its release carries ControlMask.
            seen.push_back({e.type == KeyPress, sym == NoSymbol ? "" : XKeysymToString(sym), e.xkey.state});
        }
        return seen;
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

class XTestKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok());
        // The keyboard connects to $DISPLAY, as the application's does.
        ::setenv("DISPLAY", session.display().c_str(), 1);
    }
    DesktopSession session;
};
} // namespace

TEST_F(XTestKeyboardTest, PostsTheKeyBetweenItsModifiersToTheFocusedWindow) {
    struct Case {
        KeyStroke stroke;
        std::vector<Seen> expected;
    };
    // With two modifiers, Control goes down before Shift and comes up after it, so the key sits
    // inside both.
    const Case cases[] = {
        {{"v", KeyStroke::control},
         {{true, "Control_L", 0},
          {true, "v", ControlMask},
          {false, "v", ControlMask},
          {false, "Control_L", ControlMask}}},
        {{"n", KeyStroke::shift},
         {{true, "Shift_L", 0},
          {true, "n", ShiftMask},
          {false, "n", ShiftMask},
          {false, "Shift_L", ShiftMask}}},
        {{"2", KeyStroke::control | KeyStroke::shift},
         {{true, "Control_L", 0},
          {true, "Shift_L", ControlMask},
          {true, "2", ControlMask | ShiftMask},
          {false, "2", ControlMask | ShiftMask},
          {false, "Shift_L", ControlMask | ShiftMask},
          {false, "Control_L", ControlMask}}},
    };
    // The window takes focus before the keyboard posts anything, so every posted event reaches it.
    FocusedWindow window(session.display());
    ASSERT_TRUE(window.ok());
    XTestKeyboard keyboard;
    ASSERT_TRUE(keyboard.canPost());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stroke.key);
        EXPECT_TRUE(keyboard.post(c.stroke));
        // Waits only for as many events as the case expects, so leftovers from one case would show
        // up in the next.
        EXPECT_EQ(window.keys(c.expected.size()), c.expected);
    }
}

TEST_F(XTestKeyboardTest, AKeyTheLayoutLacksPostsNothing) {
    FocusedWindow window(session.display());
    ASSERT_TRUE(window.ok());
    XTestKeyboard keyboard;
    // post answers false for a key name the layout cannot map.
    EXPECT_FALSE(keyboard.post({"NoSuchKeyName", KeyStroke::control}));
    // Not even the Control modifier may arrive within 300 ms.
    EXPECT_TRUE(window.keys(1, std::chrono::milliseconds(300)).empty());
}

TEST(XTestKeyboardWithoutDisplay, CannotPost) {
    // Saves DISPLAY so it can be restored afterwards; an unset variable is saved as the empty
    // string.
    const std::string before = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::setenv("DISPLAY", ":9999", 1); // no server there
    // The keyboard reads DISPLAY when it is built, so the variable is set first.
    XTestKeyboard keyboard;
    EXPECT_FALSE(keyboard.canPost());
    EXPECT_FALSE(keyboard.post({"v", KeyStroke::control}));
    ::setenv("DISPLAY", before.c_str(), 1);
}
