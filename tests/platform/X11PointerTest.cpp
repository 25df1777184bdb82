#include "platform/X11Pointer.h"
#include "shell/desktop/DesktopSession.h"

#include <cstdlib>
#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) come after the test framework, which uses those names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
// Moves and presses as a device would (XTest), or warps the pointer as a program can; each step is
// through the server when it returns.
class Hand {
public:
    explicit Hand(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~Hand() {
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }
    void move(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
    }
    void button(bool down) {
        XTestFakeButtonEvent(display_, 1, down, CurrentTime);
        XSync(display_, False);
    }
    void warp(int x, int y) {
        XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
        XSync(display_, False);
    }

private:
    Display* display_ = nullptr;
};

class X11PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok());
        // The pointer connects to $DISPLAY, as the application's does.
        ::setenv("DISPLAY", session.display().c_str(), 1);
        ASSERT_TRUE(hand.ok());
    }
    static bool at(const PointerState& s, double x, double y) {
        return s.location.x == x && s.location.y == y;
    }
    DesktopSession session;
    Hand hand{session.display()};
};
} // namespace

TEST_F(X11PointerTest, AMoveOrAPressIsSeenAtTheNextReadAndAWarpWithinAFewReads) {
    X11Pointer pointer;
    hand.move(100, 200);
    PointerState s = pointer.read();
    EXPECT_TRUE(at(s, 100, 200)) << s.location.x << "," << s.location.y;
    EXPECT_FALSE(s.leftButtonDown);

    // A tap between two reads: pressed once, and the button is up again.
    hand.button(true);
    hand.button(false);
    s = pointer.read();
    EXPECT_TRUE(s.pressed);
    EXPECT_FALSE(s.leftButtonDown);
    EXPECT_FALSE(pointer.read().pressed);

    hand.button(true);
    s = pointer.read();
    EXPECT_TRUE(s.leftButtonDown);
    hand.move(120, 210); // dragging
    s = pointer.read();
    EXPECT_TRUE(at(s, 120, 210));
    EXPECT_TRUE(s.leftButtonDown);
    hand.button(false);
    EXPECT_FALSE(pointer.read().leftButtonDown);

    // A warp makes no input event: the periodic query finds it.
    hand.warp(300, 50);
    bool seen = false;
    for (int i = 0; i < X11Pointer::queryEvery && !seen; ++i)
        seen = at(pointer.read(), 300, 50);
    EXPECT_TRUE(seen);
}
